/*
 * Tests of the shell's message bridge: read_call turns the text a page posts into a command call,
 * a folder pick or a rejection; bridge_answer writes an ok flag and a value as compact JSON; and
 * answer_command runs a handler and writes its reply. Each read_call table goes through outcome,
 * which flattens the variant to one line so that every expectation is a plain string. The second
 * argument of read_call says whether the message comes from the shell's own page, and each table
 * but the last passes true.
 */
#include "shell/bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

namespace tarnwick {
namespace {

// What the shell makes of a message, as one line: "invoke NAME ARGS",
// "pick START" or "reject TEXT".
std::string outcome(const BridgeCall& call) {
    // The arguments are shown through dump(), which gives compact JSON. For example, an args
    // object of {"projectPath":"/p"} shows as invoke generate_document {"projectPath":"/p"}.
    if (const auto* invoke = std::get_if<InvokeCommand>(&call))
        return "invoke " + invoke->name + " " + invoke->args.dump();
    if (const auto* pick = std::get_if<PickFolder>(&call)) return "pick " + pick->start_folder;
    // If the call is neither of the two kinds checked above and holds no RejectCall either,
    // std::get throws std::bad_variant_access, and the test fails.
    return "reject " + std::get<RejectCall>(call).text;
}

// The message and the expected line are raw pointers, so each must outlive the loop that reads
// them. That is why the refused text is held in a std::string for the whole test.
struct CallCase {
    const char* message;
    const char* expected;
};

// EXPECT_EQ does not stop at a failure, so every case is checked. SCOPED_TRACE adds the failing
// message to the report.
void expect_outcomes(const CallCase* begin, const CallCase* end) {
    for (const CallCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->message);
        EXPECT_EQ(outcome(read_call(c->message, true)), c->expected);
    }
}

// The cases show that a missing args becomes {}, while args of any other type are passed on
// unchanged, and extra keys are dropped. A name is passed on as it is, except that a lower-case
// "plugin:" prefix is refused. The rest of that name goes into the text, so "plugin:fs|read_file"
// gives "plugin fs|read_file not found". A name that is missing or is not a string is refused.
TEST(BridgeCall, ReadsCommandCalls) {
    const CallCase cases[] = {
        // The page's own call, and what the bridge sends for a call without
        // arguments.
        {R"({"kind":"invoke","command":"generate_document","args":{"projectPath":"/p"}})",
         R"(invoke generate_document {"projectPath":"/p"})"},
        {R"({"kind":"invoke","command":"generate_document","args":{}})", "invoke generate_document {}"},
        {R"({"kind":"invoke","command":"generate_document"})", "invoke generate_document {}"},
        // Arguments of any other type reach the command, which answers them.
        {R"({"kind":"invoke","command":"generate_document","args":null})", "invoke generate_document null"},
        {R"({"kind":"invoke","command":"generate_document","args":["/p"]})", R"(invoke generate_document ["/p"])"},
        {R"({"kind":"invoke","command":"generate_document","args":"/p"})", R"(invoke generate_document "/p")"},
        // Names are passed on as received: the command judges them.
        {R"({"kind":"invoke","command":"Generate_Document ","args":{}})", "invoke Generate_Document  {}"},
        {R"({"kind":"invoke","command":"","args":{}})", "invoke  {}"},
        {R"({"kind":"invoke","command":"Plugin:fs","args":{}})", "invoke Plugin:fs {}"},
        {R"({"kind":"invoke","command":"generate_document","args":{"projectPath":"/p"},"extra":1})",
         R"(invoke generate_document {"projectPath":"/p"})"},
        // Plugin names are the shell's own, and it has no plugin.
        {R"({"kind":"invoke","command":"plugin:fs|read_file","args":{"path":"/etc/hostname"}})",
         "reject plugin fs|read_file not found"},
        {R"({"kind":"invoke","command":"plugin:","args":{}})", "reject plugin  not found"},
        // A call without a name.
        {R"({"kind":"invoke","args":{}})", "reject a command call needs a command name"},
        {R"({"kind":"invoke","command":7,"args":{}})", "reject a command call needs a command name"},
        {R"({"kind":"invoke","command":null})", "reject a command call needs a command name"},
        {R"({"kind":"invoke","command":["generate_document"]})", "reject a command call needs a command name"},
    };
    expect_outcomes(std::begin(cases), std::end(cases));
}

TEST(BridgeCall, OffersOnlyTheSelectionOfASingleFolder) {
    // Several cases point into this string through c_str(), and it stays alive until the test
    // ends.
    const std::string refused = "reject only the selection of a single folder is offered";
    // A pick needs directory to be the boolean true, and multiple to be absent or the boolean
    // false. defaultPath is used only when it is a string, and otherwise the start folder is
    // empty. A title or other key does not matter. Options that are not an object are refused.
    const CallCase cases[] = {
        {R"({"kind":"dialog.open","options":{"directory":true,"multiple":false,"defaultPath":"/home/u/orders"}})",
         "pick /home/u/orders"},
        {R"({"kind":"dialog.open","options":{"directory":true,"multiple":false,"defaultPath":""}})", "pick "},
        {R"({"kind":"dialog.open","options":{"directory":true}})", "pick "},
        {R"({"kind":"dialog.open","options":{"directory":true,"defaultPath":7}})", "pick "},
        {R"({"kind":"dialog.open","options":{"directory":true,"defaultPath":null}})", "pick "},
        {R"({"kind":"dialog.open","options":{"directory":true,"title":"x"}})", "pick "},
        // Files, several folders, or options that are no object.
        {R"({"kind":"dialog.open","options":{}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"directory":false,"multiple":false}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"directory":true,"multiple":true}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"multiple":false}})", refused.c_str()},
        {R"({"kind":"dialog.open"})", refused.c_str()},
        {R"({"kind":"dialog.open","options":null})", refused.c_str()},
        {R"({"kind":"dialog.open","options":[true]})", refused.c_str()},
        {R"({"kind":"dialog.open","options":"directory"})", refused.c_str()},
        // Options of the wrong type are refused, whatever the page's script
        // would make of them.
        {R"({"kind":"dialog.open","options":{"directory":"true"}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"directory":1}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"directory":true,"multiple":"no"}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"directory":true,"multiple":0}})", refused.c_str()},
        {R"({"kind":"dialog.open","options":{"directory":true,"multiple":null}})", refused.c_str()},
    };
    expect_outcomes(std::begin(cases), std::end(cases));
}

// The two kinds of rejection differ. Text that does not parse as a JSON object, including null, a
// string, an array or a number, is a "malformed call". An object whose kind is missing, not a
// string, or not an exact match for a known kind is "not allowed".
TEST(BridgeCall, RefusesMalformedAndUnknownMessages) {
    const CallCase cases[] = {
        // What the web view gives for a message it cannot turn into JSON.
        {"", "reject malformed call"},
        {"not json", "reject malformed call"},
        {R"({"kind":"invoke","command":"generate_document")", "reject malformed call"},
        {"null", "reject malformed call"},
        {R"("invoke")", "reject malformed call"},
        {R"(["invoke","generate_document"])", "reject malformed call"},
        {"42", "reject malformed call"},
        // Kinds that the bridge never sends.
        {R"({})", "reject not allowed"},
        {R"({"command":"generate_document","args":{}})", "reject not allowed"},
        {R"({"kind":"Invoke","command":"generate_document"})", "reject not allowed"},
        {R"({"kind":"dialog.save","options":{}})", "reject not allowed"},
        {R"({"kind":"window.close"})", "reject not allowed"},
        {R"({"kind":7,"command":"generate_document"})", "reject not allowed"},
        {R"({"kind":null})", "reject not allowed"},
        {R"({"kind":["invoke"],"command":"generate_document"})", "reject not allowed"},
    };
    expect_outcomes(std::begin(cases), std::end(cases));
}

TEST(BridgeCall, RefusesEveryMessageOfAnotherPage) {
    const char* messages[] = {
        R"({"kind":"invoke","command":"generate_document","args":{"projectPath":"/p"}})",
        R"({"kind":"dialog.open","options":{"directory":true,"multiple":false}})",
        "not json",
    };
    // Even "not json" gets "not allowed" here rather than "malformed call". A message from another
    // page is refused before its text is parsed.
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        EXPECT_EQ(outcome(read_call(message, false)), "reject not allowed");
    }
}

struct AnswerCase {
    bool ok;
    // Built from a string literal or from nullptr. The nullptr form gives the JSON null that a
    // cancelled picker answers with.
    nlohmann::json value;
    const char* expected;
};

TEST(BridgeAnswer, WritesOkAndValueAsCompactJson) {
    const AnswerCase cases[] = {
        {true, "/home/u/orders/mule_documentation.docx",
         R"({"ok":true,"value":"/home/u/orders/mule_documentation.docx"})"},
        {false, "No XML files found", R"({"ok":false,"value":"No XML files found"})"},
        // A cancelled picker.
        {true, nullptr, R"({"ok":true,"value":null})"},
        {false, "", R"({"ok":false,"value":""})"},
        // Quotes, backslashes and control characters are escaped; the solidus,
        // markup and other characters stay as they are.
        {false, "a \"b\" c:\\d", R"({"ok":false,"value":"a \"b\" c:\\d"})"},
        {false, "line\nnext\ttab\r\x01\x1f", R"({"ok":false,"value":"line\nnext\ttab\r\u0001\u001f"})"},
        {true, "C:\\/mule_documentation.docx", R"({"ok":true,"value":"C:\\/mule_documentation.docx"})"},
        {false, "</script><b>&amp;", R"({"ok":false,"value":"</script><b>&amp;"})"},
        {true, "caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x93\x84",
         "{\"ok\":true,\"value\":\"caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x93\x84\"}"},
        // Bytes that are not UTF-8, as in an error text that names such a
        // file, are each shown as U+FFFD.
        {false, "cannot open caf\xe9.docx", "{\"ok\":false,\"value\":\"cannot open caf\xef\xbf\xbd.docx\"}"},
        {false, "\xff\xfe", "{\"ok\":false,\"value\":\"\xef\xbf\xbd\xef\xbf\xbd\"}"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(bridge_answer(c.ok, c.value), c.expected);
    }
}

TEST(BridgeAnswer, AnswersACommandWithItsHandlersReply) {
    struct Case {
        ShellCommandHandler handler;
        const char* expected;
    };
    // Each handler receives this call's name and its args object.
    const InvokeCommand call{"generate_document", {{"projectPath", "/p"}}};
    const Case cases[] = {
        {[](std::string_view name, const nlohmann::json& args) {
             // This reply joins the name and the path, giving "generate_document:/p".
             return ShellReply{true, std::string(name) + ":" + args.at("projectPath").get<std::string>()};
         },
         R"({"ok":true,"value":"generate_document:/p"})"},
        {[](std::string_view, const nlohmann::json&) {
             return ShellReply{false, "No XML files found"};
         },
         R"({"ok":false,"value":"No XML files found"})"},
        // A handler that throws rejects the call, and the program goes on.
        {[](std::string_view, const nlohmann::json&) -> ShellReply { throw std::runtime_error("broken"); },
         R"({"ok":false,"value":"command generate_document failed"})"},
        {[](std::string_view, const nlohmann::json& args) {
             // The args have no "missing" key, so at() throws nlohmann's out_of_range. This shows
             // that exceptions from the JSON library are caught too, not only std::runtime_error.
             return ShellReply{true, args.at("missing").get<std::string>()};
         },
         R"({"ok":false,"value":"command generate_document failed"})"},
        {ShellCommandHandler(), R"({"ok":false,"value":"command generate_document failed"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(answer_command(c.handler, call), c.expected);
    }
}

}  // namespace
}  // namespace tarnwick
