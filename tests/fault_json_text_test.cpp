// The JSON document is written straight from the model; these cases hold it
// to the JSON library's own dump(2) over texts of every kind, and check that
// a text that is not UTF-8 still gives the library's error instead of a
// broken document.
#include "doc_generator/json_document.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

std::string every_ascii_byte() {
    std::string text;
    for (int c = 0; c < 0x80; ++c) text += static_cast<char>(c);
    return text;
}

TEST(FaultJsonText, EqualsTheLibraryDumpForTextsOfEveryKind) {
    const std::string ascii = every_ascii_byte();
    const std::string unicode = "caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80 \xEF\xBF\xBF \xC2\x85";
    MuleProject project;
    project.configs.push_back({ascii, "", {}});
    project.configs.push_back({"config", unicode, {ascii, "", unicode + "\"\\/"}});
    project.flows.push_back(
        {"", "flow", ascii, unicode, {ascii, "", "  Step 1: x\n\nScript Content:\n\t\r\n"}, {ascii}});
    project.flows.push_back({"sub", "sub-flow", "a.xml", "Internal Flow", {}, {}});
    Result<std::string> json = build_json(project);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json.value(), serialize_project(project).dump(2));

    // No flows, or no configurations.
    for (MuleProject part : {MuleProject{project.configs, {}}, MuleProject{{}, project.flows}}) {
        Result<std::string> written = build_json(part);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(written.value(), serialize_project(part).dump(2));
    }
}

TEST(FaultJsonText, EqualsTheLibraryDumpForTheSampleProject) {
    Result<MuleProject> project = scan_project((testing::source_dir() / "examples/order-service").string());
    ASSERT_TRUE(project.ok());
    ASSERT_FALSE(project.value().flows.empty());
    Result<std::string> json = build_json(project.value());
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json.value(), serialize_project(project.value()).dump(2));
}

TEST(FaultJsonText, TextThatIsNotUtf8GivesTheLibraryError) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a lone continuation byte", "a\x80z"},
        {"a cut sequence at the end", "caf\xC3"},
        {"an encoded surrogate", "\xED\xA0\x80"},
        {"an overlong form", "\xC0\xAF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MuleProject project;
        project.flows.push_back({"main", "flow", "a.xml", "Internal Flow", {"Step 1: " + c.text}, {}});
        Result<std::string> json = build_json(project);
        ASSERT_FALSE(json.ok());
        EXPECT_EQ(json.error().rfind("[json.exception.type_error.316] ", 0), 0u) << json.error();
    }
}

}  // namespace
}  // namespace tarnwick
