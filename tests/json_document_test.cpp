/*
 * Checks the exact JSON text that build_json gives for a project model: the four-line form of an
 * empty model, two-space indentation with one key or array item per line, the key order of
 * configurations and flows, and how string bytes are escaped. Each test asserts that the Result is
 * ok before comparing its text.
 */
#include "doc_generator/json_document.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// An empty model still writes both keys, each with an inline empty array, and the text stops at
// the closing brace with no newline after it.
TEST(JsonDocument, EmptyModelIsFourLines) {
    Result<std::string> json = build_json(MuleProject{});
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json.value(), "{\n  \"configs\": [],\n  \"flows\": []\n}");
}

// Keys keep a fixed order rather than being sorted: config_type, name, attributes for a
// configuration, and name, flow_type, file_name, trigger, steps, dependencies for a flow. An empty
// array stays on its key's line.
TEST(JsonDocument, LayoutKeysAndEscapes) {
    MuleProject project;
    project.configs.push_back({"config", "db", {"name = db", "url = jdbc:x/y"}});
    project.configs.push_back({"listener-config", "Unnamed", {}});
    project.flows.push_back({"main \"quoted\"",
                             "flow",
                             "a.xml",
                             "HTTP Listener",
                             {"Step 1: Log data for debugging",
                              "  Step 2: Execute groovy script logic\n\nScript Content:\n\tx\x1b\\ caf\xC3\xA9\x7f"},
                             {"sub"}});
    project.flows.push_back({"sub", "sub-flow", "a.xml", "Internal Flow", {}, {}});
    Result<std::string> json = build_json(project);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(
        json.value(),
        "{\n"
        "  \"configs\": [\n"
        "    {\n"
        "      \"config_type\": \"config\",\n"
        "      \"name\": \"db\",\n"
        "      \"attributes\": [\n"
        "        \"name = db\",\n"
        "        \"url = jdbc:x/y\"\n"
        "      ]\n"
        "    },\n"
        "    {\n"
        "      \"config_type\": \"listener-config\",\n"
        "      \"name\": \"Unnamed\",\n"
        "      \"attributes\": []\n"
        "    }\n"
        "  ],\n"
        "  \"flows\": [\n"
        "    {\n"
        "      \"name\": \"main \\\"quoted\\\"\",\n"
        "      \"flow_type\": \"flow\",\n"
        "      \"file_name\": \"a.xml\",\n"
        "      \"trigger\": \"HTTP Listener\",\n"
        "      \"steps\": [\n"
        "        \"Step 1: Log data for debugging\",\n"
        "        \"  Step 2: Execute groovy script logic\\n\\nScript Content:\\n\\tx\\u001b\\\\ caf\xC3\xA9\x7f\"\n"
        "      ],\n"
        "      \"dependencies\": [\n"
        "        \"sub\"\n"
        "      ]\n"
        "    },\n"
        "    {\n"
        "      \"name\": \"sub\",\n"
        "      \"flow_type\": \"sub-flow\",\n"
        "      \"file_name\": \"a.xml\",\n"
        "      \"trigger\": \"Internal Flow\",\n"
        "      \"steps\": [],\n"
        "      \"dependencies\": []\n"
        "    }\n"
        "  ]\n"
        "}");
}

TEST(JsonDocument, ControlCharactersUseShortOrLowerCaseEscapes) {
    MuleProject project;
    project.configs.push_back({std::string("\b\f\r\x01\x1f", 5), "", {}});
    Result<std::string> json = build_json(project);
    ASSERT_TRUE(json.ok());
    EXPECT_NE(json.value().find(R"("config_type": "\b\f\r\u0001\u001f")"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
