// Hostile and oversized projects, end to end: through the scan and the
// writing of all four documents, as the command runs them.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "main/command.h"
#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::read_file;
using tarnwick::testing::ScratchDir;

using tarnwick::testing::kDocumentNames;

const char* const kOneFlow = "<mule><flow name=\"plain\"><logger/></flow></mule>";

// A file whose root (level 1) holds a flow (level 2) whose content is a
// chain of try scopes with one logger at the bottom, `depth` levels deep.
std::string nested_flow(std::size_t depth) {
    std::string xml = "<mule><flow name=\"deep\">";
    for (std::size_t level = 3; level < depth; ++level) xml += "<try>";
    xml += "<logger/>";
    for (std::size_t level = 3; level < depth; ++level) xml += "</try>";
    xml += "</flow></mule>";
    return xml;
}

std::size_t count(const std::string& text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// Runs `body` on a thread with a small stack, so that a walk that recursed
// once per level of a deep document would overflow it and crash the test.
void run_on_small_stack(const std::function<void()>& body) {
    constexpr std::size_t kStackBytes = 1024 * 1024;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kStackBytes), 0);
    pthread_t thread;
    auto* job = const_cast<std::function<void()>*>(&body);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* data) -> void* {
                      (*static_cast<std::function<void()>*>(data))();
                      return nullptr;
                  },
                  job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(FaultCases, NestingIsReadTo256LevelsAndAFileDeeperIsSkippedWhole) {
    ScratchDir project;
    project.write("a256.xml", nested_flow(256));
    project.write("b257.xml", nested_flow(257));
    project.write("c.xml", kOneFlow);
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    const std::vector<MuleFlow>& flows = scanned.value().flows;
    ASSERT_EQ(flows.size(), 2u);
    const MuleFlow& deep = flows[0].name == "deep" ? flows[0] : flows[1];
    EXPECT_EQ(deep.file_name, "a256.xml");
    // 253 scope lines (levels 3 to 255), then the logger at level 256, whose
    // line is indented for nesting level 253 below the flow.
    ASSERT_EQ(deep.steps.size(), 254u);
    EXPECT_EQ(deep.steps.back(), std::string(2 * 253, ' ') + "Step 1: Log data for debugging");

    Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    EXPECT_NE(read_file(project.path() / "mule_documentation.md").find(deep.steps.back()), std::string::npos);
}

TEST(FaultCases, AFileNested100000DeepIsSkippedWithoutDeepRecursion) {
    ScratchDir project;
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<flow name=\"d\">";
    for (int i = 0; i < 100000; ++i) deep += "</flow>";
    project.write("deep.xml", deep);
    project.write("unclosed.xml", deep.substr(0, deep.size() / 2));
    project.write("plain.xml", kOneFlow);
    Result<std::string> generated = Error{"not run"};
    Result<MuleProject> scanned = Error{"not run"};
    run_on_small_stack([&] {
        scanned = scan_project(project.str());
        generated = generate_document(project.str());
    });
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(scanned.value().flows[0].name, "plain");
    EXPECT_TRUE(generated.ok()) << generated.error();
}

TEST(FaultCases, A50MegabyteScriptResourceReachesEveryDocument) {
    ScratchDir project;
    std::string script;
    const std::string line = "items.each { it.total = (it.price ?: 0) * (it.quantity ?: 1) } // & < > \"\n";
    script.reserve(50 * 1024 * 1024 + line.size());
    while (script.size() < 50 * 1024 * 1024) script += line;
    script += "return items // the end\n";
    project.write("src/main/resources/big.groovy", script);
    project.write("src/main/mule/big.xml",
                  "<mule><flow name=\"big\"><script engine=\"groovy\" resource=\"big.groovy\"/></flow></mule>");

    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    ASSERT_EQ(scanned.value().flows[0].steps.size(), 1u);
    const std::string& step = scanned.value().flows[0].steps[0];
    const std::string head = "Step 1: Execute groovy script logic\n\nScript File:\nbig.groovy\n\nScript Content:\n";
    ASSERT_EQ(step.size(), head.size() + script.size());
    EXPECT_EQ(step.compare(0, head.size(), head), 0);
    EXPECT_EQ(step.compare(head.size(), std::string::npos, script), 0);

    Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    for (const char* document : kDocumentNames) {
        SCOPED_TRACE(document);
        const std::string written = read_file(project.path() / document);
        EXPECT_GE(written.size(), script.size());
        if (std::string_view(document).ends_with(".docx")) continue;  // stored, so the text is in there
        EXPECT_NE(written.find("the end"), std::string::npos);
    }
}

TEST(FaultCases, AFileOf100000FlowsGivesEveryFlowInOrder) {
    constexpr int kFlows = 100000;
    ScratchDir project;
    std::string xml = "<mule>";
    for (int i = 0; i < kFlows; ++i) {
        xml += "<flow name=\"f";
        xml += std::to_string(i);
        xml += "\"><flow-ref name=\"f";
        xml += std::to_string(i + 1);
        xml += "\"/></flow>";
    }
    xml += "</mule>";
    project.write("many.xml", xml);

    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    const std::vector<MuleFlow>& flows = scanned.value().flows;
    ASSERT_EQ(flows.size(), static_cast<std::size_t>(kFlows));
    EXPECT_EQ(flows.front().name, "f0");
    EXPECT_EQ(flows.back().name, "f99999");
    EXPECT_EQ(flows.back().dependencies, std::vector<std::string>{"f100000"});

    Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    EXPECT_EQ(count(read_file(project.path() / "mule_documentation.json"), "\"flow_type\": \"flow\""),
              static_cast<std::size_t>(kFlows));
    EXPECT_EQ(count(read_file(project.path() / "mule_documentation.md"), "Call reusable flow 'f"),
              static_cast<std::size_t>(kFlows));
}

TEST(FaultCases, SymbolicLinkLoopsAreListedButNeverEntered) {
    ScratchDir project;
    project.write("src/main/mule/a.xml", "<mule><flow name=\"a\"/></mule>");
    fs::create_directory_symlink(project.path(), project.path() / "src/main/mule/up");
    fs::create_directory_symlink(project.path() / "src", project.path() / "src/main/mule/loop.xml");
    fs::create_symlink("self.xml", project.path() / "self.xml");  // a link to itself
    fs::create_symlink("ping.xml", project.path() / "pong.xml");
    fs::create_symlink("pong.xml", project.path() / "ping.xml");

    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(scanned.value().flows[0].name, "a");
    Result<std::string> generated = generate_document(project.str());
    EXPECT_TRUE(generated.ok()) << generated.error();
}

// The command's answer when one document is a link to the always-full device:
// the system's message, the documents before it written, those after it not.
TEST(FaultCases, AFullDiskStopsTheCommandWithTheSystemMessage) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    for (std::size_t full = 0; full < std::size(kDocumentNames); ++full) {
        SCOPED_TRACE(kDocumentNames[full]);
        ScratchDir project;
        project.write("a.xml", kOneFlow);
        fs::create_symlink("/dev/full", project.path() / kDocumentNames[full]);
        const CommandReply reply = command_handler("generate_document", {{"projectPath", project.str()}});
        EXPECT_FALSE(reply.resolved);
        EXPECT_EQ(reply.text, "No space left on device (os error 28)");
        for (std::size_t i = 0; i < std::size(kDocumentNames); ++i) {
            if (i == full) continue;
            EXPECT_EQ(fs::exists(project.path() / kDocumentNames[i]), i < full) << kDocumentNames[i];
        }
    }
}

}  // namespace
}  // namespace tarnwick
