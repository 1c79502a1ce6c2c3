#include "reader/script_steps.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::ScratchDir;

// The description of the first element of `xml`, by the script rule or the
// transform rule.
std::string script_of(const std::string& xml, const std::string& project_path = "/nonexistent") {
    Result<XmlDocument> parsed = XmlDocument::parse(xml);
    if (!parsed.ok()) return "fixture does not parse";
    return describe_script(parsed.value().document().first_child(), project_path);
}

std::string transform_of(const std::string& xml) {
    Result<XmlDocument> parsed = XmlDocument::parse(xml);
    if (!parsed.ok()) return "fixture does not parse";
    return describe_transform(parsed.value().document().first_child());
}

TEST(ScriptRule, CodeInTheElementOrNone) {
    const struct {
        const char* xml;
        const char* description;
    } cases[] = {
        {"<script/>", "Execute script script logic"},
        {"<script engine=\"\"/>", "Execute  script logic"},
        {"<script engine=\"groovy\">\n  <![CDATA[\n    def a = 1\n      return a\n  ]]>\n</script>",
         "Execute groovy script logic\n\nScript Content:\ndef a = 1\n      return a"},
        {"<script engine=\"groovy\" resource=\"a.groovy\">return 1</script>",
         "Execute groovy script logic\n\nScript Content:\nreturn 1"},
        {"<script engine=\"groovy\"><!-- c -->return 1</script>", "Execute groovy script logic"},
        {"<script engine=\"groovy\">   \n\t </script>", "Execute groovy script logic"},
        {"<script engine=\"groovy\" resource=\"r.groovy\" file=\"f.groovy\"/>",
         "Execute groovy script logic\n\nScript File:\nr.groovy"},
        {"<script engine=\"groovy\" file=\"f.groovy\"/>", "Execute groovy script logic\n\nScript File:\nf.groovy"},
        {"<script resource=\"\"/>", "Execute script script logic\n\nScript File:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(script_of(c.xml), c.description);
    }
}

TEST(ScriptRule, ReadsResourcesInsideTheProjectOnly) {
    ScratchDir project;
    project.write("src/main/resources/scripts/a.groovy", "line one\r\nline two\n");
    project.write("src/main/resources/bad.groovy", "\xFF\xFE");
    ScratchDir outside;
    outside.write("secret.txt", "private key");
    namespace fs = std::filesystem;
    fs::create_symlink(outside.path() / "secret.txt", project.path() / "src/main/resources/link.groovy");
    fs::create_symlink(project.path() / "src/main/resources/scripts/a.groovy",
                       project.path() / "src/main/resources/inner-link.groovy");

    const std::string prefix = "Execute groovy script logic\n\nScript File:\n";
    const struct {
        std::string resource;
        std::string expected_tail;  // after the "Script File:" section's name
    } cases[] = {
        {"scripts/a.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"scripts/../scripts/a.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"inner-link.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"missing.groovy", ""},
        {"scripts", ""},
        {"bad.groovy", ""},
        {"link.groovy", ""},
        {"../../../../" + outside.path().filename().string() + "/secret.txt", ""},
        {(outside.path() / "secret.txt").string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        EXPECT_EQ(script_of("<script engine=\"groovy\" resource=\"" + c.resource + "\"/>", project.str()),
                  prefix + c.resource + c.expected_tail);
    }
}

TEST(TransformRule, TargetFromTheLastMatchScriptFromTheFirstText) {
    const struct {
        const char* xml;
        const char* description;
    } cases[] = {
        {"<ee:transform xmlns:ee=\"urn:ee\"/>", "Transform data using DataWeave mapping"},
        {"<ee:transform xmlns:ee=\"urn:ee\"><ee:message><ee:set-payload><![CDATA[\n  %dw 2.0\noutput json\n---\n"
         "payload\n  ]]></ee:set-payload></ee:message></ee:transform>",
         "Transform Payload using DataWeave\n\nDataWeave Script:\n%dw 2.0\noutput json\n---\npayload"},
        {"<transform><set-payload>%dw 2.0 a</set-payload><set-variable variableName=\"orderId\">%dw 2.0 b"
         "</set-variable></transform>",
         "Set Variable 'orderId' using DataWeave\n\nDataWeave Script:\n%dw 2.0 a"},
        {"<transform><set-variable/></transform>", "Set Variable 'variable' using DataWeave"},
        {"<transform><set-variable variableName=\"\"/></transform>", "Set Variable '' using DataWeave"},
        {"<transform><set-session-variable/></transform>", "Set Session Variable 'sessionVariable' using DataWeave"},
        {"<transform><set-attributes>%DW 2.0</set-attributes></transform>", "Transform Attributes using DataWeave"},
        {"<transform><!-- %dw in a comment --><set-payload>%dw 2.0</set-payload></transform>",
         "Transform Payload using DataWeave\n\nDataWeave Script:\n%dw in a comment"},
        {"<transform>%dw own text<x/></transform>",
         "Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw own text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(transform_of(c.xml), c.description);
    }
}

}  // namespace
}  // namespace tarnwick
