#include "main/app_context.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "main/app_assets.h"
#include "main/command.h"
#include "main/package_version.h"
#include "model/file_system.h"

namespace tarnwick {

namespace {

struct SemanticVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The package information. The product's name is also the window's title;
// the version and the description come from the build.
struct PackageInfo {
    std::string_view product_name;
    std::string_view version_text;
    SemanticVersion version;
    std::string_view description;
    std::string_view authors;
};

constexpr PackageInfo kPackage{
    "Tarnwick",
    kPackageVersionText,
    SemanticVersion{kPackageVersionMajor, kPackageVersionMinor, kPackageVersionPatch},
    kPackageDescription,
    "The Tarnwick authors",
};

}  // namespace

const ShellContext& app_context() {
    static const ShellContext context{
        "org.tarnwick.Tarnwick",
        "tarnwick",
        // The background is the middle colour of the page's default theme.
        ShellWindow{"main", kPackage.product_name, 1200, 760, 800, 500, true, true, "#111827"},
        ShellAsset{"/index.html", "text/html", {assets::page_deflated, assets::page_deflated_size}, assets::page_size},
        {assets::window_icon_rgba, assets::window_icon_rgba_size},
        32,
    };
    return context;
}

int run_app() {
    // A document that reaches the file-size limit fails with its error.
    ignore_file_size_signal();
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
