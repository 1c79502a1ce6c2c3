// Projects at the limits of the process, end to end: trees of any depth,
// paths longer than one system call takes, and runs short of descriptors or
// memory. A run either reads the whole project or fails with a text; it never
// answers success with files missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/command.h"
#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::kDocumentNames;
using tarnwick::testing::named_flow;
using tarnwick::testing::read_file;
using tarnwick::testing::ScratchDir;
using tarnwick::testing::sorted_flow_names;
using Lines = std::vector<std::string>;

// A chain of 10,000 folders with a flow on every hundredth level: read whole
// with 64 descriptors, and with the 6 that leave the run three of its own.
TEST(FaultCases, ATree10000LevelsDeepIsReadWholeUnderADescriptorLimit) {
    constexpr std::size_t kDepth = 10000;
    ScratchDir project;
    Lines expected;
    tarnwick::testing::make_deep_folders(project.path(), kDepth, "d", [&](std::size_t level, int folder) {
        if (level % 100 != 0) return;
        const std::string name = "level" + std::to_string(level);
        tarnwick::testing::write_file_at(folder, name + ".xml", named_flow(name));
        expected.push_back(name);
    });
    std::sort(expected.begin(), expected.end());
    const std::string path = project.str();
    for (const std::uint64_t limit : {64, 6}) {
        SCOPED_TRACE(limit);
        const int status = tarnwick::testing::run_with_descriptor_limit(limit, [&] {
            const Result<MuleProject> scanned = scan_project(path);
            if (!scanned) {
                std::fprintf(stderr, "%s\n", scanned.error().c_str());
                return 1;
            }
            return sorted_flow_names(scanned.value()) == expected ? 0 : 2;
        });
        EXPECT_EQ(status, 0);
    }
}

// Forty folders of 199-byte names: the files at the bottom lie 8,000 bytes
// below the project. A path below the project that fits one system call is
// opened beneath the project, so a link there may lead anywhere inside it; a
// longer one beneath its own folder, so a link there is read only when it
// stays inside that folder.
TEST(FaultCases, AFileWhosePathIs8000BytesLongIsRead) {
    ScratchDir project;
    const std::string name(199, 'n');
    tarnwick::testing::make_deep_folders(project.path(), 40, name, [&](std::size_t level, int folder) {
        const auto link = [&](const char* target, const char* at) { ASSERT_EQ(::symlinkat(target, folder, at), 0); };
        switch (level) {
            case 19: tarnwick::testing::write_file_at(folder, "short-target.xml", named_flow("short-target")); break;
            case 20: link("../short-target.xml", "short-up.xml"); break;  // 4,012 bytes below the project
            case 39: tarnwick::testing::write_file_at(folder, "long-target.xml", named_flow("long-target")); break;
            case 40:
                tarnwick::testing::write_file_at(folder, "deep.xml", named_flow("deep"));
                link("deep.xml", "beside.xml");
                link("../long-target.xml", "long-up.xml");
                break;
            default: break;
        }
    });
    const Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok()) << scanned.error();
    EXPECT_EQ(sorted_flow_names(scanned.value()),
              (Lines{"deep", "deep", "long-target", "short-target", "short-target"}));
    for (const MuleFlow& flow : scanned.value().flows) {
        if (flow.name == "deep") {
            EXPECT_TRUE(flow.file_name == "deep.xml" || flow.file_name == "beside.xml");
        }
    }
    const Result<std::string> generated = generate_document(project.str());
    ASSERT_TRUE(generated.ok()) << generated.error();
    EXPECT_NE(read_file(project.path() / "mule_documentation.md").find("long-target"), std::string::npos);
}

// The sample project with the few descriptors a process may be left: with
// three of its own the run gives the documents it gives without a limit;
// with fewer it fails with the system's text and leaves the documents of an
// earlier run as they were.
TEST(FaultCases, TheSampleProjectUnderADescriptorLimit) {
    ScratchDir dir;
    const fs::path sample = tarnwick::testing::source_dir() / "examples/order-service";
    fs::copy(sample, dir.path() / "free", fs::copy_options::recursive);
    ASSERT_TRUE(generate_document((dir.path() / "free").string()).ok());
    const struct {
        std::uint64_t limit;
        std::string error;  // empty: the full documents
    } cases[] = {
        {6, ""},
        {5, "Too many open files (os error 24)"},
        {4, "Too many open files (os error 24)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const fs::path project = dir.path() / ("limited" + std::to_string(c.limit));
        fs::copy(sample, project, fs::copy_options::recursive);
        for (const char* document : kDocumentNames) std::ofstream(project / document) << "earlier run";
        const std::string path = project.string();
        const std::string expected = c.error;
        const int status = tarnwick::testing::run_with_descriptor_limit(c.limit, [&] {
            const Result<std::string> generated = generate_document(path);
            if (expected.empty()) return generated.ok() ? 0 : 1;
            return !generated.ok() && generated.error() == expected ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        for (const char* document : kDocumentNames) {
            SCOPED_TRACE(document);
            if (c.error.empty()) {
                EXPECT_TRUE(read_file(project / document) == read_file(dir.path() / "free" / document));
            } else {
                EXPECT_EQ(read_file(project / document), "earlier run");
            }
        }
    }
}

// Runs short of memory at every point of a run in turn, by an address-space
// limit that grows from nothing: each run ends with all flows, or with "out
// of memory"; never with a crash, another answer, or a success with flows
// missing.
TEST(FaultCases, ARunShortOfMemoryFailsWithATextAndNeverLosesFlows) {
    if (!tarnwick::testing::memory_limits_work()) GTEST_SKIP() << "address-space limits do not work here";
    ScratchDir project;
    std::size_t flows = 0;
    for (int f = 0; f < 20; ++f) {
        std::string xml = "<mule xmlns:db=\"urn:db\"><db:config name=\"db" + std::to_string(f) + "\"/>";
        for (int i = 0; i < 100; ++i, ++flows) {
            xml += "<flow name=\"f" + std::to_string(f) + "-" + std::to_string(i) +
                   "\"><logger message=\"#[payload]\"/><script engine=\"groovy\" resource=\"a.groovy\"/>"
                   "<choice><when expression=\"#[true]\"><flow-ref name=\"next\"/></when></choice></flow>";
        }
        xml += "</mule>";
        project.write("src/main/mule/f" + std::to_string(f) + ".xml", xml);
    }
    project.write("src/main/resources/a.groovy", std::string(500, 'g'));
    const std::string path = project.str();
    const std::string docx = path + "/mule_documentation.docx";

    int out_of_memory = 0;
    int complete = 0;
    for (std::uint64_t extra = 0; complete < 3 && extra < (std::uint64_t{512} << 20); extra += 256 * 1024) {
        SCOPED_TRACE(extra);
        std::error_code ignored;
        fs::remove(docx, ignored);
        const int status = tarnwick::testing::run_with_memory_limit(extra, [&] {
            const Result<MuleProject> scanned = scan_project(path);
            if (!scanned) return scanned.error() == "out of memory" ? 1 : 3;
            if (scanned.value().flows.size() != flows || scanned.value().configs.size() != 20) return 2;
            const Result<std::string> generated = generate_document(path);
            if (!generated) return generated.error() == "out of memory" ? 1 : 3;
            return 0;
        });
        ASSERT_TRUE(status == 0 || status == 1) << "status " << status;
        if (status == 1) ++out_of_memory;
        complete = status == 0 ? complete + 1 : 0;
    }
    EXPECT_GT(out_of_memory, 0);
    EXPECT_EQ(complete, 3);
}

}  // namespace
}  // namespace tarnwick
