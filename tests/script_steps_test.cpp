#include "reader/script_steps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::ScratchDir;

// The description of the first element of `xml`, by the script rule or the
// transform rule.
std::string script_of(const std::string& xml, const std::string& project_path = "/nonexistent") {
    Result<XmlDocument> parsed = XmlDocument::parse(xml);
    if (!parsed.ok()) return "fixture does not parse";
    const Result<Folder> project = Folder::open(project_path);
    const ScriptResources resources = project ? script_resources(project.value()) : ScriptResources{};
    return describe_script(parsed.value().document().first_child(), resources);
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
    fs::create_symlink("scripts/a.groovy", project.path() / "src/main/resources/inner-link.groovy");
    fs::create_symlink("../resources/scripts/a.groovy", project.path() / "src/main/resources/out-and-back.groovy");
    // An absolute link is not followed, even to a file of the folder.
    fs::create_symlink(project.path() / "src/main/resources/scripts/a.groovy",
                       project.path() / "src/main/resources/absolute-link.groovy");

    const std::string prefix = "Execute groovy script logic\n\nScript File:\n";
    const struct {
        std::string resource;
        std::string expected_tail;  // after the "Script File:" section's name
    } cases[] = {
        {"scripts/a.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"scripts/../scripts/a.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"inner-link.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        // Joined as ".../resources/" and the name: a leading slash adds an empty name.
        {"/scripts/a.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"//scripts/a.groovy", "\n\nScript Content:\nline one\r\nline two\n"},
        {"absolute-link.groovy", ""},
        // Nothing leads out of the folder, not even to come back into it.
        {"../resources/scripts/a.groovy", ""},
        {"out-and-back.groovy", ""},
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

// Writes `content` to `path`, creating its folders.
void put(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Crafted project folders: whatever the links inside it, a resource is read
// only from below the project folder's own src/main/resources.
TEST(ScriptRule, ResourcesFolderIsTheProjectsOwn) {
    namespace fs = std::filesystem;
    ScratchDir outside;
    put(outside.path() / "etc/passwd", "root:x:0:0");
    put(outside.path() / "resources/etc/passwd", "root:x:0:0");
    const fs::path outside_path = outside.path();
    const struct {
        const char* layout;
        std::function<void(const fs::path& project)> build;
        const char* resource;
        bool read;
    } cases[] = {
        {"the project's own resources folder",
         [](const fs::path& p) { put(p / "src/main/resources/etc/passwd", "inside"); }, "etc/passwd", true},
        {"a resource linked to another file of the folder",
         [](const fs::path& p) {
             put(p / "src/main/resources/etc/passwd", "inside");
             fs::create_symlink("etc/passwd", p / "src/main/resources/a.groovy");
         },
         "a.groovy", true},
        {"a resource linked to another file of the folder by its absolute path",
         [](const fs::path& p) {
             put(p / "src/main/resources/etc/passwd", "inside");
             fs::create_symlink(p / "src/main/resources/etc/passwd", p / "src/main/resources/a.groovy");
         },
         "a.groovy", false},
        {"a resource linked to the system's own file",
         [](const fs::path& p) {
             fs::create_directories(p / "src/main/resources");
             fs::create_symlink("/etc/passwd", p / "src/main/resources/a.groovy");
         },
         "a.groovy", false},
        {"resources linked to a folder outside",
         [&](const fs::path& p) {
             fs::create_directories(p / "src/main");
             fs::create_directory_symlink(outside_path, p / "src/main/resources");
         },
         "etc/passwd", false},
        {"resources linked to the root",
         [](const fs::path& p) {
             fs::create_directories(p / "src/main");
             fs::create_directory_symlink("/", p / "src/main/resources");
         },
         "etc/passwd", false},
        {"src/main linked to a folder outside",
         [&](const fs::path& p) {
             fs::create_directories(p / "src");
             fs::create_directory_symlink(outside_path, p / "src/main");
         },
         "etc/passwd", false},
        {"resources linked to another folder of the project",
         [](const fs::path& p) {
             put(p / "shared/etc/passwd", "shared");
             fs::create_directories(p / "src/main");
             fs::create_directory_symlink(p / "shared", p / "src/main/resources");
         },
         "etc/passwd", false},
        {"resources linked relatively to another folder of the project",
         [](const fs::path& p) {
             put(p / "shared/etc/passwd", "shared");
             fs::create_directories(p / "src/main");
             fs::create_directory_symlink("../../shared", p / "src/main/resources");
         },
         "etc/passwd", false},
        {"src linked relatively to another folder of the project",
         [](const fs::path& p) {
             put(p / "elsewhere/main/resources/etc/passwd", "elsewhere");
             fs::create_directory_symlink("elsewhere", p / "src");
         },
         "etc/passwd", false},
        {"a sibling resources-old folder",
         [](const fs::path& p) {
             fs::create_directories(p / "src/main/resources");
             put(p / "src/main/resources-old/etc/passwd", "old");
         },
         "../resources-old/etc/passwd", false},
        {"a resource linked into the sibling folder",
         [](const fs::path& p) {
             put(p / "src/main/resources-old/a.groovy", "old");
             fs::create_directories(p / "src/main/resources");
             fs::create_symlink(p / "src/main/resources-old/a.groovy", p / "src/main/resources/a.groovy");
         },
         "a.groovy", false},
        {"a FIFO as the resource",
         [](const fs::path& p) {
             fs::create_directories(p / "src/main/resources");
             ASSERT_EQ(::mkfifo((p / "src/main/resources/a.groovy").c_str(), 0666), 0);
         },
         "a.groovy", false},
        {"a resource larger than the parser takes",
         [](const fs::path& p) {
             fs::create_directories(p / "src/main/resources");
             tarnwick::testing::write_sparse_file(p / "src/main/resources/a.groovy", std::uint64_t{3} << 30);
         },
         "a.groovy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ScratchDir project;
        c.build(project.path());
        const std::string head = std::string("Execute groovy script logic\n\nScript File:\n") + c.resource;
        const std::string xml = std::string("<script engine=\"groovy\" resource=\"") + c.resource + "\"/>";
        // The same project reached through a link to its folder reads the same.
        ScratchDir elsewhere;
        fs::create_directory_symlink(project.path(), elsewhere.path() / "project");
        std::string description, through_link;
        EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(project.path() / "src/main/resources/a.groovy", [&] {
            description = script_of(xml, project.str());
            through_link = script_of(xml, elsewhere.str() + "/project");
        }));
        EXPECT_EQ(description, c.read ? head + "\n\nScript Content:\ninside" : head);
        EXPECT_EQ(through_link, description);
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
