/*
 * Exercises command_handler and generate_document from the outside: a command name and JSON
 * arguments go in, and a CommandReply comes back whose resolved flag and text tell success from
 * failure. The rejection table pins the exact error texts for unknown command names and for a
 * projectPath that is missing or not a string. The remaining tests copy or write projects into a
 * ScratchDir, then check the returned .docx path, the files written beside it, and the error text
 * passed through when the path is a file.
 */
#include "main/command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::kDocumentNames;
using tarnwick::testing::ScratchDir;

// One row of the rejection table: the command name as sent, its arguments as JSON text, and the
// reply text expected before any prefix is added.
struct RejectionCase {
    const char* command;
    const char* args;
    const char* expected;
};

TEST(CommandHandler, RejectsBadCallsWithTheirTexts) {
    // Prepended only when the command is exactly generate_document, so the not-found rows,
    // including the one with a trailing space, are compared as written.
    const std::string prefix = "invalid args `projectPath` for command `generate_document`: ";
    // Names are matched exactly, so a change of case or a trailing space is not found. A missing
    // key and each JSON type other than a string get their own text, which names the kind and, for
    // scalars, echoes the value.
    const RejectionCase cases[] = {
        {"Generate_Document", R"({"projectPath":"x"})", "command Generate_Document not found"},
        {"generate_document ", R"({"projectPath":"x"})", "command generate_document  not found"},
        {"generate", R"({})", "command generate not found"},
        {"", R"({})", "command  not found"},
        {"generate_document", R"({})", "command generate_document missing required key projectPath"},
        {"generate_document", R"({"path":"x"})", "command generate_document missing required key projectPath"},
        {"generate_document", R"({"projectPath":5})", "invalid type: integer `5`, expected a string"},
        {"generate_document", R"({"projectPath":-7})", "invalid type: integer `-7`, expected a string"},
        {"generate_document", R"({"projectPath":1.5})", "invalid type: floating point `1.5`, expected a string"},
        {"generate_document", R"({"projectPath":true})", "invalid type: boolean `true`, expected a string"},
        {"generate_document", R"({"projectPath":false})", "invalid type: boolean `false`, expected a string"},
        {"generate_document", R"({"projectPath":null})", "invalid type: null, expected a string"},
        {"generate_document", R"({"projectPath":["a"]})", "invalid type: sequence, expected a string"},
        {"generate_document", R"({"projectPath":{"a":1}})", "invalid type: map, expected a string"},
    };
    for (const RejectionCase& c : cases) {
        // The rows share one assertion, so the trace labels a failure with the command and its
        // arguments.
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        CommandReply reply = command_handler(c.command, nlohmann::json::parse(c.args));
        EXPECT_FALSE(reply.resolved);
        std::string expected = c.expected;
        if (std::string(c.command) == "generate_document") expected = prefix + expected;
        EXPECT_EQ(reply.text, expected);
    }
}

TEST(CommandHandler, EmptyPathFindsNoXmlFiles) {
    // An empty projectPath passes the type check and reaches the scan, which fails with no XML
    // files rather than with a path error.
    CommandReply reply = command_handler("generate_document", nlohmann::json{{"projectPath", ""}});
    EXPECT_FALSE(reply.resolved);
    EXPECT_EQ(reply.text, "No XML files found");
}

TEST(GenerateDocument, SampleProjectResolvesWithTheDocxPath) {
    ScratchDir dir;
    fs::copy(testing::source_dir() / "examples/order-service", dir.path() / "order-service",
             fs::copy_options::recursive);
    const std::string project = dir.str() + "/order-service";
    // The extra key beside projectPath is ignored. The reply text is the project path with one
    // slash and mule_documentation.docx appended.
    CommandReply reply = command_handler("generate_document", nlohmann::json{{"projectPath", project}, {"extra", 1}});
    EXPECT_TRUE(reply.resolved) << reply.text;
    EXPECT_EQ(reply.text, project + "/mule_documentation.docx");
    // Every name in kDocumentNames must be written into the project directory, not only the .docx.
    for (const char* name : kDocumentNames) EXPECT_TRUE(fs::exists(dir.path() / "order-service" / name)) << name;
}

TEST(GenerateDocument, APathNamingAFileIsScannedButCannotHoldTheDocuments) {
    ScratchDir dir;
    const fs::path file = dir.write("orders.xml", "<mule><flow name=\"f\"/></mule>");
    // The file is scanned for XML, but writing the documents under it fails, and the OS error text
    // comes back unchanged.
    Result<std::string> outcome = generate_document(file.string());
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "Not a directory (os error 20)");
}

TEST(GenerateDocument, FilesThatAllFailToParseStillSucceed) {
    ScratchDir dir;
    // An unclosed root, so the only XML file fails to parse; generation still succeeds and writes
    // the HTML document.
    dir.write("broken.xml", "<mule>");
    // The trailing slash is kept and another slash is added before the file name, which gives the
    // double slash expected below.
    Result<std::string> outcome = generate_document(dir.str() + "/");
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value(), dir.str() + "//mule_documentation.docx");
    EXPECT_TRUE(fs::exists(dir.path() / "mule_documentation.html"));
}

}  // namespace
}  // namespace tarnwick
