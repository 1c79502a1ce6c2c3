// Hostile and oversized projects, end to end: through the scan and the
// writing of all four documents, as the command runs them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "doc_generator/output_set.h"
#include "main/command.h"
#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::named_flow;
using tarnwick::testing::OpenWatch;
using tarnwick::testing::read_file;
using tarnwick::testing::ScratchDir;
using tarnwick::testing::sorted_flow_names;
using Lines = std::vector<std::string>;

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

// Crafted project folders: something other than a regular file of one name
// in one document's place. The command answers with a text that names the
// document, or the I/O error's text, writes and creates nothing outside the
// folder, and keeps the order of the set: the documents before that one are
// written, those after it keep what an earlier run left. ("{}" in an error
// stands for the document's name.)
TEST(FaultCases, ADocumentsPlaceHoldingALinkAFifoAFolderOrAReadOnlyFile) {
    const std::string kLink = "{} is a link; it was not written";
    const std::string kNotRegular = "{} is not a regular file; it was not written";
    const struct {
        const char* what;
        std::function<void(const fs::path& place, const fs::path& outside)> make;
        std::function<bool(const fs::path& place)> still_there;
        std::string error;
    } obstacles[] = {
        {"a link to a file outside",
         [](const fs::path& place, const fs::path& outside) { fs::create_symlink(outside / "bashrc", place); },
         [](const fs::path& place) { return fs::is_symlink(place); }, kLink},
        {"a dangling link",
         [](const fs::path& place, const fs::path& outside) { fs::create_symlink(outside / "created", place); },
         [](const fs::path& place) { return fs::is_symlink(place); }, kLink},
        {"a hard link to a file outside",
         [](const fs::path& place, const fs::path& outside) { fs::create_hard_link(outside / "bashrc", place); },
         [](const fs::path& place) { return fs::hard_link_count(place) == 2 && read_file(place) == "outside"; },
         "{} has other hard links; it was not written"},
        {"a FIFO without a reader",
         [](const fs::path& place, const fs::path&) {
             ASSERT_EQ(::mkfifo(place.c_str(), 0666), 0);
             fs::permissions(place, fs::perms::all);
         },
         [](const fs::path& place) { return fs::is_fifo(place); }, kNotRegular},
        {"a folder", [](const fs::path& place, const fs::path&) { fs::create_directory(place); },
         [](const fs::path& place) { return fs::is_directory(place) && fs::is_empty(place); }, kNotRegular},
        {"a read-only file",
         [](const fs::path& place, const fs::path&) {
             std::ofstream(place) << "read-only";
             fs::permissions(place, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         [](const fs::path& place) { return read_file(place) == "read-only"; }, "Permission denied (os error 13)"},
    };
    for (const auto& obstacle : obstacles) {
        for (std::size_t blocked = 0; blocked < std::size(kDocumentNames); ++blocked) {
            SCOPED_TRACE(std::string(obstacle.what) + " as " + kDocumentNames[blocked]);
            // Both folders open to the user nobody, who runs the command, so
            // that only the obstacle stands in the way.
            ScratchDir project;
            ScratchDir outside;
            fs::permissions(project.path(), fs::perms::all);
            fs::permissions(outside.path(), fs::perms::all);
            project.write("a.xml", kOneFlow);
            fs::permissions(outside.write("bashrc", "outside"), fs::perms::all);
            for (std::size_t later = blocked + 1; later < std::size(kDocumentNames); ++later) {
                fs::permissions(project.write(kDocumentNames[later], "earlier run"), fs::perms::all);
            }
            const fs::path place = project.path() / kDocumentNames[blocked];
            obstacle.make(place, outside.path());

            const std::string project_path = project.str();
            const std::string expected = tarnwick::testing::filled(obstacle.error, {kDocumentNames[blocked]});
            int status = -1;
            EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(place, [&] {
                status = tarnwick::testing::run_unprivileged([&] {
                    const CommandReply reply = command_handler("generate_document", {{"projectPath", project_path}});
                    if (!reply.resolved && reply.text == expected) return 0;
                    std::fprintf(stderr, "answer: %s\n", reply.text.c_str());
                    return 1;
                });
            }));
            EXPECT_EQ(status, 0);
            for (std::size_t i = 0; i < blocked; ++i) {
                EXPECT_TRUE(fs::is_regular_file(project.path() / kDocumentNames[i])) << kDocumentNames[i];
                EXPECT_GT(fs::file_size(project.path() / kDocumentNames[i]), 0u) << kDocumentNames[i];
            }
            for (std::size_t i = blocked + 1; i < std::size(kDocumentNames); ++i) {
                EXPECT_EQ(read_file(project.path() / kDocumentNames[i]), "earlier run") << kDocumentNames[i];
            }
            EXPECT_TRUE(obstacle.still_there(place));
            EXPECT_EQ(read_file(outside.path() / "bashrc"), "outside");
            EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
        }
    }
}

// Opening a FIFO for reading waits for a writer unless it is opened
// non-blocking; the scan must neither wait nor read from it.
TEST(FaultCases, AFifoNamedLikeAConfigurationFileIsSkippedWithoutWaiting) {
    ScratchDir project;
    project.write("a.xml", kOneFlow);
    ASSERT_EQ(::mkfifo((project.path() / "x.xml").c_str(), 0666), 0);
    Result<MuleProject> scanned = Error{"not run"};
    EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(project.path() / "x.xml",
                                                             [&] { scanned = scan_project(project.str()); }));
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(scanned.value().flows[0].name, "plain");
}

// A sparse file reports gigabytes and takes no room; it is refused by its
// size. (bench/huge_sparse_files.py measures the time and memory this takes.)
TEST(FaultCases, AConfigurationFileLargerThanTheParserTakesIsSkipped) {
    ScratchDir project;
    project.write("a.xml", kOneFlow);
    tarnwick::testing::write_sparse_file(project.path() / "huge.xml", std::uint64_t{3} << 30);
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(scanned.value().flows[0].name, "plain");
}

// Crafted project folders: an XML file that is a link. A link that stays
// inside the project is read as any file; one that leads outside, or any
// absolute link, is skipped without its target ever being opened, be it a
// file, a FIFO or a device.
TEST(FaultCases, AnXmlFileThatIsALinkIsReadOnlyWhenItStaysInsideTheProject) {
    const struct {
        const char* what;
        std::function<void(const fs::path& project, const fs::path& outside)> make;
        Lines flows;
    } cases[] = {
        {"a link to a file outside",
         [](const fs::path& p, const fs::path& o) { fs::create_symlink(o / "private.xml", p / "src/main/mule/z.xml"); },
         {"plain"}},
        {"a relative link that leads outside",
         [](const fs::path& p, const fs::path& o) {
             fs::create_symlink("../../../../" + o.filename().string() + "/private.xml", p / "src/main/mule/z.xml");
         },
         {"plain"}},
        {"a link to a FIFO outside",
         [](const fs::path& p, const fs::path& o) { fs::create_symlink(o / "fifo", p / "src/main/mule/z.xml"); },
         {"plain"}},
        {"a link to a device outside",
         [](const fs::path& p, const fs::path& o) { fs::create_symlink(o / "null", p / "src/main/mule/z.xml"); },
         {"plain"}},
        {"a link to the system's terminal multiplexer",
         [](const fs::path& p, const fs::path&) { fs::create_symlink("/dev/ptmx", p / "src/main/mule/z.xml"); },
         {"plain"}},
        {"a link into a folder outside",
         [](const fs::path& p, const fs::path& o) {
             fs::create_directory_symlink(o, p / "src/main/outside");
             fs::create_symlink("../outside/private.xml", p / "src/main/mule/z.xml");
         },
         {"plain"}},
        {"a relative link to a file elsewhere in the project",
         [](const fs::path& p, const fs::path&) {
             std::ofstream(p / "shared/flows.xml") << named_flow("shared");
             fs::create_symlink("../../../shared/flows.xml", p / "src/main/mule/z.xml");
         },
         {"plain", "shared", "shared"}},
        {"an absolute link to a file of the project",
         [](const fs::path& p, const fs::path&) {
             std::ofstream(p / "shared/flows.xml") << named_flow("shared");
             fs::create_symlink(p / "shared/flows.xml", p / "src/main/mule/z.xml");
         },
         {"plain", "shared"}},
        {"a FIFO of the project",
         [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo((p / "shared/pipe.xml").c_str(), 0666), 0); },
         {"plain"}},
        {"a link to a FIFO of the project",
         [](const fs::path& p, const fs::path&) {
             ASSERT_EQ(::mkfifo((p / "shared/pipe").c_str(), 0666), 0);
             fs::create_symlink("../../../shared/pipe", p / "src/main/mule/z.xml");
         },
         {"plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir project;
        ScratchDir outside;
        project.write("src/main/mule/a.xml", named_flow("plain"));
        fs::create_directories(project.path() / "shared");
        outside.write("private.xml", named_flow("private"));
        ASSERT_EQ(::mkfifo((outside.path() / "fifo").c_str(), 0666), 0);
        // A device node needs the right to make one; without it the link dangles.
        (void)::mknod((outside.path() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3));
        c.make(project.path(), outside.path());

        OpenWatch outside_watch(outside.path());
        OpenWatch shared_watch(project.path() / "shared");
        Result<MuleProject> scanned = Error{"not run"};
        Result<std::string> generated = Error{"not run"};
        EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(outside.path() / "fifo", [&] {
            scanned = scan_project(project.str());
            generated = generate_document(project.str());
        }));
        ASSERT_TRUE(scanned.ok()) << scanned.error();
        EXPECT_EQ(sorted_flow_names(scanned.value()), c.flows);
        ASSERT_TRUE(generated.ok()) << generated.error();
        EXPECT_EQ(read_file(project.path() / "mule_documentation.md").find("private"), std::string::npos);
        EXPECT_EQ(outside_watch.opened(), Lines{});
        // The folder itself is opened to be listed; of its files only flows.xml.
        for (const std::string& name : shared_watch.opened()) {
            if (!name.empty()) {
                EXPECT_EQ(name, "flows.xml");
            }
        }
    }
}

// A second process swaps a folder of the resources for a link to a folder
// outside, and back, as fast as it can, while 5,000 script steps read their
// resource from it: each read finds the folder or nothing, never the
// outside file.
TEST(FaultCases, AResourcesFolderSwappedForALinkOutsideDuringTheRunGivesNoOutsideByte) {
    constexpr int kFiles = 10;
    constexpr int kStepsPerFile = 500;
    const struct {
        const char* what;
        bool absolute;
    } cases[] = {{"an absolute link", true}, {"a relative link that leads out", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir project;
        ScratchDir outside;
        project.write("src/main/resources/sub/a.groovy", "inside text");
        outside.write("sub/a.groovy", "OUTSIDE SECRET");
        const fs::path resources = project.path() / "src/main/resources";
        if (c.absolute) {
            fs::create_directory_symlink(outside.path() / "sub", resources / "swap");
        } else {
            fs::create_directory_symlink("../../../../" + outside.path().filename().string() + "/sub",
                                         resources / "swap");
        }
        for (int f = 0; f < kFiles; ++f) {
            std::string xml = "<mule><flow name=\"f" + std::to_string(f) + "\">";
            for (int i = 0; i < kStepsPerFile; ++i) xml += "<script engine=\"groovy\" resource=\"sub/a.groovy\"/>";
            xml += "</flow></mule>";
            project.write("src/main/mule/f" + std::to_string(f) + ".xml", xml);
        }
        std::atomic<bool> stop{false};
        std::atomic<long> swaps{0};
        std::thread swapper([&] {
            const std::string sub = (resources / "sub").string();
            const std::string swap = (resources / "swap").string();
            while (!stop) {
                if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
            }
        });
        const long swaps_before = [&] {
            while (swaps < 10) std::this_thread::yield();
            return swaps.load();
        }();
        Result<std::string> generated = generate_document(project.str());
        const long swaps_during = swaps - swaps_before;
        stop = true;
        swapper.join();
        ASSERT_TRUE(generated.ok()) << generated.error();
        EXPECT_GT(swaps_during, 0);
        for (const char* document : kDocumentNames) {
            SCOPED_TRACE(document);
            EXPECT_EQ(read_file(project.path() / document).find("OUTSIDE"), std::string::npos);
        }
    }
}

// A NUL byte in `projectPath`: the system's calls would end the path there.
// Such a path names no folder: nothing is read and nothing is written, also
// where the part before the NUL names a file or a folder.
TEST(FaultCases, ANulInTheProjectPathNamesNoFolder) {
    ScratchDir dir;
    dir.write("project/flows.xml", kOneFlow);
    const std::string project = dir.str() + "/project";
    const std::string paths[] = {
        project + "/flows.xml" + std::string(1, '\0') + ".xml",
        project + std::string(1, '\0'),
        project + std::string(1, '\0') + "/elsewhere",
        std::string(1, '\0') + project,
    };
    OpenWatch watch(project);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path.substr(path.size() - 12));
        const CommandReply reply = command_handler("generate_document", {{"projectPath", path}});
        EXPECT_FALSE(reply.resolved);
        EXPECT_EQ(reply.text, "No XML files found");
        const Result<MuleProject> scanned = scan_project(path);
        ASSERT_FALSE(scanned.ok());
        EXPECT_EQ(scanned.error(), "No XML files found");
        const Status written = write_documentation(MuleProject{}, path + "/mule_documentation.docx");
        EXPECT_FALSE(written.ok());
    }
    EXPECT_EQ(watch.opened(), Lines{});
    EXPECT_EQ(read_file(project + "/flows.xml"), kOneFlow);
    EXPECT_EQ(std::distance(fs::directory_iterator(project), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A value of two million URL starts before the one "@": each start is
// looked at once, so the value is masked in a few readings of it, not one
// reading per start.
TEST(FaultCases, AValueOfTwoMillionUrlStartsIsMasked) {
    constexpr std::size_t kStarts = 2000000;
    std::string url;
    url.reserve(4 * kStarts + 8);
    for (std::size_t i = 0; i < kStarts; ++i) url += "s://";
    url += "u:p@h";
    ScratchDir project;
    project.write("a.xml", "<mule><x-config url=\"" + url + "\"/></mule>");
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().configs.size(), 1u);
    url.replace(url.size() - 3, 1, "********");
    EXPECT_EQ(scanned.value().configs[0].attributes, std::vector<std::string>{"url = " + url});
}

// Latin-1 names for the project folder and for a configuration file: read
// through their bytes; the documents show the file's name as UTF-8 text with
// U+FFFD for the byte that is not.
TEST(FaultCases, NamesThatAreNotUtf8AreReadAndShownWithReplacements) {
    ScratchDir dir;
    const std::string project = dir.str() + "/caf\xE9-project";
    fs::create_directories(project + "/src/main/mule");
    std::ofstream(project + "/src/main/mule/caf\xE9.xml") << kOneFlow;

    Result<std::string> generated = generate_document(project);
    ASSERT_TRUE(generated.ok()) << generated.error();
    EXPECT_EQ(generated.value(), project + "/mule_documentation.docx");
    const std::string json = read_file(project + "/mule_documentation.json");
    EXPECT_NE(json.find("\"name\": \"plain\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"file_name\": \"caf\xEF\xBF\xBD.xml\""), std::string::npos) << json;
    EXPECT_NE(read_file(project + "/mule_documentation.md").find("plain"), std::string::npos);
    EXPECT_NE(read_file(project + "/mule_documentation.html").find("caf\xEF\xBF\xBD.xml"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
