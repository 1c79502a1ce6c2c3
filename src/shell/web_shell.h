// The desktop web-view shell: one native window showing the application's
// embedded page, with a host bridge through which the page calls named native
// commands and the folder picker. Its surface is kept small: one call runs
// the window with the application context and the handler of command calls.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tarnwick {

// The answer to one command call: the page's promise resolves or rejects
// with `text`.
struct ShellReply {
    bool resolved = false;
    std::string text;
};

// Called on the event-loop thread, once per command call, with the command's
// name and the argument object the page passed.
using ShellCommandHandler = std::function<ShellReply(std::string_view command, const nlohmann::json& args)>;

struct ShellWindow {
    std::string_view label;
    std::string_view title;
    int width = 0;  // inner size at start, logical pixels
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool decorated = true;
    // "#rrggbb": the window's and the web view's own colour, shown wherever
    // the page has not been painted yet, so that the window never flashes
    // a colour other than the page's.
    std::string_view background;
};

// One file served to the web view from memory, stored deflated (zlib format).
struct ShellAsset {
    std::string_view path;       // "/index.html"
    std::string_view mime_type;  // "text/html"
    std::span<const unsigned char> deflated;
    std::size_t size = 0;  // the size once inflated
};

struct ShellContext {
    std::string_view app_id;      // reverse-domain; names the data folder and window class
    std::string_view uri_scheme;  // the application's own origin scheme
    ShellWindow window;
    ShellAsset start_page;
    std::span<const unsigned char> icon_rgba;  // icon_size² pixels, four bytes each
    int icon_size = 0;
};

// Opens the window and runs the event loop on the calling thread until the
// window is closed; every command call from the page goes to `handler`.
// Returns an error when the window or the web view cannot be created.
Status run_shell(const ShellContext& context, ShellCommandHandler handler);

}  // namespace tarnwick
