#include "shell/bridge.h"

#include <utility>

namespace tarnwick {

namespace {

// Every answer from the shell is {ok, value}: the bridge resolves with the
// value or rejects with it, so the page sees plain texts either way.
//
// A command keeps the event loop busy until it returns, and the window shows
// nothing new meanwhile. So a command call is posted only once the page's
// latest changes have been painted (the second animation frame comes after
// the frame that painted them), and the shell runs it only once its window
// has shown that frame: the user sees what the page set before the call for
// as long as the command runs. The timer covers a page whose frames are held
// back, as in a hidden window.
constexpr std::string_view kBridgeScript = R"JS((function () {
  "use strict";
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers ? handlers.tarnwick : undefined;
  function call(message) {
    if (!channel) {
      return Promise.reject("the host bridge is not available");
    }
    return channel.postMessage(message).then(function (answer) {
      if (answer && answer.ok === true) {
        return answer.value;
      }
      throw answer ? answer.value : "no answer";
    });
  }
  function afterPaint() {
    return new Promise(function (resolve) {
      requestAnimationFrame(function () { requestAnimationFrame(resolve); });
      setTimeout(resolve, 1000);
    });
  }
  var bridge = Object.freeze({
    invoke: function (command, args) {
      var message = { kind: "invoke", command: String(command), args: args === undefined ? {} : args };
      return afterPaint().then(function () { return call(message); });
    },
    dialog: Object.freeze({
      open: function (options) {
        return call({ kind: "dialog.open", options: options === undefined ? {} : options });
      }
    })
  });
  Object.defineProperty(window, "__TARNWICK__", { value: bridge, writable: false, configurable: false });
})();)JS";

constexpr std::string_view kNotAllowed = "not allowed";

// Names of this form are reserved for shell plugins, of which there are none.
constexpr std::string_view kPluginPrefix = "plugin:";

// The member `key` of an object, or null when it is absent or `value` is no
// object. Unlike json::value(), it never throws on a member of another type.
const nlohmann::json* member(const nlohmann::json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

bool is_true(const nlohmann::json* value) { return value != nullptr && value->is_boolean() && value->get<bool>(); }

BridgeCall read_invoke(const nlohmann::json& message) {
    const nlohmann::json* command = member(message, "command");
    if (command == nullptr || !command->is_string()) return RejectCall{"a command call needs a command name"};
    const std::string& name = command->get_ref<const std::string&>();
    if (name.starts_with(kPluginPrefix)) {
        return RejectCall{"plugin " + name.substr(kPluginPrefix.size()) + " not found"};
    }
    const nlohmann::json* args = member(message, "args");
    return InvokeCommand{name, args != nullptr ? *args : nlohmann::json::object()};
}

// Only the one mode the page needs is offered: a single folder, asked for
// with directory true and multiple false or left out.
BridgeCall read_picker(const nlohmann::json* options) {
    const nlohmann::json* multiple = options != nullptr ? member(*options, "multiple") : nullptr;
    bool single = multiple == nullptr || (multiple->is_boolean() && !multiple->get<bool>());
    if (options == nullptr || !is_true(member(*options, "directory")) || !single) {
        return RejectCall{"only the selection of a single folder is offered"};
    }
    const nlohmann::json* start = member(*options, "defaultPath");
    return PickFolder{start != nullptr && start->is_string() ? start->get<std::string>() : std::string()};
}

}  // namespace

std::string_view bridge_script() { return kBridgeScript; }

BridgeCall read_call(std::string_view message, bool from_own_page) {
    if (!from_own_page) return RejectCall{std::string(kNotAllowed)};
    nlohmann::json call = nlohmann::json::parse(message.begin(), message.end(), nullptr, false);
    if (!call.is_object()) return RejectCall{"malformed call"};
    const nlohmann::json* kind = member(call, "kind");
    if (kind != nullptr && *kind == "invoke") return read_invoke(call);
    if (kind != nullptr && *kind == "dialog.open") return read_picker(member(call, "options"));
    return RejectCall{std::string(kNotAllowed)};
}

std::string bridge_answer(bool ok, const nlohmann::json& value) {
    nlohmann::json answer = {{"ok", ok}, {"value", value}};
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string answer_command(const ShellCommandHandler& handler, const InvokeCommand& call) {
    ShellReply reply;
    try {
        reply = handler(call.name, call.args);
    } catch (...) {
        reply = {false, "command " + call.name + " failed"};
    }
    return bridge_answer(reply.resolved, reply.text);
}

}  // namespace tarnwick
