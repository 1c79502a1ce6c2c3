#include "main/app_context.h"

#include <cstdio>
#include <string>
#include <utility>

#include "main/app_assets.h"
#include "main/command.h"

namespace tarnwick {

const PackageInfo& package_info() {
    static const PackageInfo info{
        "Tarnwick",
        "1.0.0",
        SemanticVersion{1, 0, 0},
        "Generates Document for Mule Applications",
        "The Tarnwick authors",
    };
    return info;
}

const ShellContext& app_context() {
    static const ShellContext context{
        "org.tarnwick.Tarnwick",
        "tarnwick",
        // The background is the middle colour of the page's default theme.
        ShellWindow{"main", "Tarnwick", 1200, 760, 800, 500, true, true, "#111827"},
        ShellAsset{"/index.html", "text/html",
                   {assets::page_deflated, assets::page_deflated_size}, assets::page_size},
        {assets::window_icon_rgba, assets::window_icon_rgba_size},
        32,
    };
    return context;
}

int run_app() {
    ShellBuilder builder = make_shell_builder();
    set_command_handler(builder, [](std::string_view command, const nlohmann::json& args) {
        CommandReply reply = command_handler(command, args);
        return ShellReply{reply.resolved, std::move(reply.text)};
    });
    Status run = run_shell(std::move(builder), app_context());
    if (!run) {
        std::string report = "error running app: " + run.error() + "\n";
        std::fputs(report.c_str(), stderr);
        return 101;
    }
    return 0;
}

}  // namespace tarnwick
