// The documents of the sample project under examples/, the project a new user
// picks first, compared whole with their golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "doc_generator/json_document.h"
#include "doc_generator/markdown_document.h"
#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::expect_golden;
using tarnwick::testing::read_file;
using tarnwick::testing::ScratchDir;
using tarnwick::testing::source_dir;

// The model of the sample project as the scan builds it when every folder
// lists its entries in name order. The file system's own order differs from
// one machine to the next, so each XML file is scanned alone, in a copy of
// the project that holds it beside every file that is not XML (the script
// resources among them), and the models are joined in the order of the
// files' paths.
MuleProject scan_sample_in_name_order() {
    const fs::path sample = source_dir() / "examples" / "order-service";
    const ScratchDir copy;
    std::vector<fs::path> xml_files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sample)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = entry.path().lexically_relative(sample);
        if (is_xml_file(relative.string())) {
            xml_files.push_back(relative);
        } else {
            copy.write(relative.string(), read_file(entry.path()));
        }
    }
    std::sort(xml_files.begin(), xml_files.end());

    MuleProject project;
    for (const fs::path& relative : xml_files) {
        const fs::path written = copy.write(relative.string(), read_file(sample / relative));
        Result<MuleProject> one = scan_project(copy.str());
        EXPECT_TRUE(one) << relative;
        if (one) {
            for (MuleConfig& config : one.value().configs) project.configs.push_back(std::move(config));
            for (MuleFlow& flow : one.value().flows) project.flows.push_back(std::move(flow));
        }
        fs::remove(written);
    }
    return project;
}

TEST(SampleDocuments, JsonAndMarkdownOfTheGoldenFiles) {
    const MuleProject project = scan_sample_in_name_order();
    ASSERT_FALSE(project.flows.empty());
    const Result<std::string> json = build_json(project);
    ASSERT_TRUE(json) << json.error();
    expect_golden("order_service.json", json.value());
    expect_golden("order_service.md", build_markdown(project));
}

}  // namespace
}  // namespace tarnwick
