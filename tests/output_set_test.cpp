/*
 * Tests write_documentation, which takes a project model and the path of a DOCX file and writes
 * four documents into that file's folder. Each test works in a ScratchDir and checks the files on
 * disk afterwards. The cases cover where the documents go, that earlier longer files are replaced
 * whole, the order of the writes and the point where a failure stops them, and the system message
 * returned when a write is refused. Two tests run the call through helpers that cap the file size
 * or drop privileges, and these report back by exit status.
 */
#include "doc_generator/output_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::read_file;
using tarnwick::testing::ScratchDir;

using tarnwick::testing::kDocumentNames;

MuleProject small_project() {
    MuleProject project;
    project.configs.push_back({"config", "db", {"name = db"}});
    project.flows.push_back({"main", "flow", "a.xml", "HTTP Listener", {"Step 1: Log data for debugging"}, {}});
    return project;
}

// The parent folder's own .docx suffix must not matter: all four documents land beside the given
// DOCX path, and nothing else is created in that folder.
TEST(OutputSet, WritesTheFourDocumentsSideBySide) {
    ScratchDir dir;
    const fs::path folder = dir.path() / "reports.docx" / "project";
    fs::create_directories(folder);
    const std::string docx_path = folder.string() + "/mule_documentation.docx";
    ASSERT_TRUE(write_documentation(small_project(), docx_path).ok());
    for (const char* name : kDocumentNames) {
        SCOPED_TRACE(name);
        EXPECT_GT(fs::file_size(folder / name), 0u);
    }
    EXPECT_EQ(read_file(folder / "mule_documentation.md").substr(0, 34), "# Mule Application Documentation\n\n");
    // A DOCX is a ZIP archive, so its first two bytes are the PK signature.
    EXPECT_EQ(read_file(folder / "mule_documentation.docx").substr(0, 2), "PK");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
}

TEST(OutputSet, ReplacesEarlierLongerDocumentsWhole) {
    ScratchDir dir;
    // One-megabyte fillers stand under all four names; any document written over one without
    // truncating it would keep the old tail.
    const std::string filler(1 << 20, 'x');
    for (const char* name : kDocumentNames) dir.write(name, filler);
    ASSERT_TRUE(write_documentation(MuleProject{}, dir.str() + "/mule_documentation.docx").ok());
    EXPECT_EQ(read_file(dir.path() / "mule_documentation.md"), "# Mule Application Documentation\n\n");
    EXPECT_EQ(read_file(dir.path() / "mule_documentation.json"), "{\n  \"configs\": [],\n  \"flows\": []\n}");
    const std::string docx = read_file(dir.path() / "mule_documentation.docx");
    EXPECT_LT(docx.size(), filler.size());
    // A ZIP with no archive comment ends in a 22-byte end-of-central-directory record that starts
    // PK\x05\x06, so the archive ends at its own record and not in filler.
    EXPECT_EQ(docx.substr(docx.size() - 22, 4), std::string("PK\x05\x06"));  // ends with its own end record
}

// The DOCX is written before the Markdown, and the Markdown before the JSON and HTML. A folder in
// the Markdown's place stops the run there: the DOCX is written and the earlier JSON and HTML stay
// as they were.
TEST(OutputSet, StopsAtTheFirstDocumentThatCannotBeWritten) {
    ScratchDir dir;
    dir.write("mule_documentation.json", "earlier json");
    dir.write("mule_documentation.html", "earlier html");
    fs::create_directory(dir.path() / "mule_documentation.md");  // cannot be opened as a file
    Status written = write_documentation(small_project(), dir.str() + "/mule_documentation.docx");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "mule_documentation.md is not a regular file; it was not written");
    EXPECT_GT(fs::file_size(dir.path() / "mule_documentation.docx"), 0u);
    EXPECT_EQ(read_file(dir.path() / "mule_documentation.json"), "earlier json");
    EXPECT_EQ(read_file(dir.path() / "mule_documentation.html"), "earlier html");
}

// A DOCX path whose folder is missing gives the system message with its errno, and that folder is
// not created.
TEST(OutputSet, DocxThatCannotBeCreatedWritesNothing) {
    ScratchDir dir;
    Status written = write_documentation(small_project(), dir.str() + "/missing/mule_documentation.docx");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(OutputSet, AWriteTheSystemRefusesGivesItsMessage) {
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string docx_path = dir.str() + "/mule_documentation.docx";
    // The DOCX write fails when the file reaches 100 bytes.
    const int status = tarnwick::testing::run_with_file_size_limit(100, [&] {
        Status written = write_documentation(small_project(), docx_path);
        return !written.ok() && written.error() == "File too large (os error 27)" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // The DOCX is left cut at the limit, and the run stops there, so no Markdown file appears.
    EXPECT_EQ(fs::file_size(docx_path), 100u);
    EXPECT_FALSE(fs::exists(dir.path() / "mule_documentation.md"));
}

TEST(OutputSet, ReadOnlyProjectFolderGivesPermissionDenied) {
    ScratchDir dir;
    // Others may only read and enter the folder, so the unprivileged user can neither create the
    // DOCX nor replace the owner's read-only Markdown file.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    dir.write("mule_documentation.md", "earlier");
    fs::permissions(dir.path() / "mule_documentation.md", fs::perms::owner_read | fs::perms::others_read);
    const std::string docx_path = dir.str() + "/mule_documentation.docx";
    // As root every folder is writable, so the check runs as the user nobody.
    const int status = tarnwick::testing::run_unprivileged([&] {
        Status written = write_documentation(small_project(), docx_path);
        return !written.ok() && written.error() == "Permission denied (os error 13)" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // The refusal comes at the first write: no DOCX is created and the earlier Markdown is kept.
    EXPECT_FALSE(fs::exists(docx_path));
    EXPECT_EQ(read_file(dir.path() / "mule_documentation.md"), "earlier");
}

}  // namespace
}  // namespace tarnwick
