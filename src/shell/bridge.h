// The host bridge's protocol, apart from any toolkit: the script that the
// shell puts into the page, the reading of one message that the page posts,
// and the answer that settles the page's promise. The toolkit's shell only
// carries messages and answers between the web view and these functions.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "shell/web_shell.h"

namespace tarnwick {

// The script message channel that the bridge posts to and the shell listens
// on.
inline constexpr std::string_view kBridgeChannel = "tarnwick";

// The script that defines window.__TARNWICK__ with the command call and the
// folder picker, run in the page before the page's own script.
std::string_view bridge_script();

// A command call by name, with the argument value the page passed (an empty
// object when it passed none).
struct InvokeCommand {
    std::string name;
    nlohmann::json args;
};

// The folder picker, for a single folder. `start_folder` is the folder that
// the page asks it to open at, empty when the page names none.
struct PickFolder {
    std::string start_folder;
};

// A call that the shell rejects at once, with `text`.
struct RejectCall {
    std::string text;
};

using BridgeCall = std::variant<InvokeCommand, PickFolder, RejectCall>;

// Reads one message of the page, given as the JSON text that the web view
// makes of it. Only the application's own page is answered: a message from
// any other page is refused unread.
BridgeCall read_call(std::string_view message, bool from_own_page);

// The answer to one call, as JSON text: {"ok":..,"value":..}. The bridge
// resolves the page's promise with the value when ok is true and rejects it
// with the value otherwise. Bytes that are not UTF-8 become U+FFFD.
std::string bridge_answer(bool ok, const nlohmann::json& value);

// Runs the command handler for one call and gives its answer. A handler that
// throws rejects the call instead of ending the program.
std::string answer_command(const ShellCommandHandler& handler, const InvokeCommand& call);

}  // namespace tarnwick
