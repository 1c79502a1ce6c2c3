#include "main/app_context.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "main/app_assets.h"
#include "main/command.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// The product's name, which is also the window's title. The package's
// version and description stand where users see them, filled in from
// project() in CMakeLists.txt: the version in the Windows version record,
// the description in the desktop entry's comment.
constexpr std::string_view kProductName = "Tarnwick";

ShellReply handle_command(std::string_view command, const nlohmann::json& args) {
    CommandReply reply = command_handler(command, args);
    return ShellReply{reply.resolved, std::move(reply.text)};
}

}  // namespace

const ShellContext& app_context() {
    static const ShellContext context{
        "org.tarnwick.Tarnwick",
        "tarnwick",
        // The background is the middle colour of the page's default theme.
        ShellWindow{"main", kProductName, 1200, 760, 800, 500, true, true, "#111827"},
        ShellAsset{"/index.html", "text/html", {assets::page_deflated, assets::page_deflated_size}, assets::page_size},
        {assets::window_icon_rgba, assets::window_icon_rgba_size},
        32,
    };
    return context;
}

int run_app() {
    // A document that reaches the file-size limit fails with its error.
    ignore_file_size_signal();
    // The shell's defaults with one handler of command calls, run with the
    // application context.
    Status run = run_shell(app_context(), handle_command);
    if (!run) {
        std::string report = "error running app: " + run.error() + "\n";
        std::fputs(report.c_str(), stderr);
        return 101;
    }
    return 0;
}

}  // namespace tarnwick
