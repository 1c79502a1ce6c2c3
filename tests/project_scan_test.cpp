/*
 * Tests scan_project, which reads the XML files under a path into a MuleProject of configurations
 * and flows, and the helpers collect_xml_files and is_xml_file, which choose those files. Most
 * tests write small files into a ScratchDir, wrapped by mule() in a root that binds the prefixes
 * they use, and then check the model: flow names, types, triggers, steps and dependencies,
 * configurations picked by element name, and files left out. One test passes an observer and
 * checks the reason, position and parser message it is told for each refused file. Tests that
 * depend on permissions run their checks as an unprivileged user.
 */
#include "reader/project_scan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "doc_generator/json_document.h"
#include "reader/xml_document.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::ScratchDir;
using Lines = std::vector<std::string>;

// Wraps body in a mule root after an XML declaration. The x prefix is bound to the same namespace
// as http, and core names the default namespace explicitly, so tests can set a prefix apart from
// its namespace.
std::string mule(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mule xmlns=\"urn:core\" xmlns:http=\"urn:http\" xmlns:doc=\"urn:doc\" xmlns:x=\"urn:http\""
           " xmlns:jms=\"urn:jms\" xmlns:kafka=\"urn:kafka\" xmlns:sqs=\"urn:sqs\" xmlns:core=\"urn:core\">" +
           body + "</mule>";
}

// One file traced through. The listener-config takes its name attribute as its name and lists its
// attributes in document order as "key = value", the doc:name one under its local name.
// configuration-properties has no name, so it becomes Unnamed, and listener-connection adds no
// configuration. The flow with an http:listener child gets the HTTP Listener trigger and takes the
// flow-ref target as a dependency. The sub-flow gets Internal Flow, with its logger as step 1.
TEST(ProjectScan, WorkedExample) {
    ScratchDir project;
    project.write("orders.xml",
                  mule("<http:listener-config name=\"api-config\" doc:name=\"Listener config\">"
                       "<http:listener-connection host=\"h\"/></http:listener-config>"
                       "<configuration-properties file=\"app.yaml\"/>"
                       "<flow name=\"orders-api\"><http:listener path=\"/\"/><flow-ref name=\"store-order\"/></flow>"
                       "<sub-flow name=\"store-order\"><logger/></sub-flow>"));
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    const MuleProject& p = scanned.value();
    ASSERT_EQ(p.configs.size(), 2u);
    EXPECT_EQ(p.configs[0].config_type, "listener-config");
    EXPECT_EQ(p.configs[0].name, "api-config");
    EXPECT_EQ(p.configs[0].attributes, (Lines{"name = api-config", "name = Listener config"}));
    EXPECT_EQ(p.configs[1].config_type, "configuration-properties");
    EXPECT_EQ(p.configs[1].name, "Unnamed");
    EXPECT_EQ(p.configs[1].attributes, Lines{"file = app.yaml"});
    ASSERT_EQ(p.flows.size(), 2u);
    EXPECT_EQ(p.flows[0].name, "orders-api");
    EXPECT_EQ(p.flows[0].flow_type, "flow");
    EXPECT_EQ(p.flows[0].file_name, "orders.xml");
    EXPECT_EQ(p.flows[0].trigger, "HTTP Listener");
    EXPECT_EQ(p.flows[0].dependencies, Lines{"store-order"});
    EXPECT_EQ(p.flows[1].name, "store-order");
    EXPECT_EQ(p.flows[1].flow_type, "sub-flow");
    EXPECT_EQ(p.flows[1].trigger, "Internal Flow");
    EXPECT_EQ(p.flows[1].steps, Lines{"Step 1: Log data for debugging"});
    EXPECT_TRUE(p.flows[1].dependencies.empty());
}

// The flows of a one-file project written as `body`.
std::vector<MuleFlow> flows_of(const std::string& body) {
    ScratchDir project;
    project.write("a.xml", mule(body));
    Result<MuleProject> scanned = scan_project(project.str());
    if (!scanned.ok()) return {};
    return scanned.value().flows;
}

// Only direct children count, and the first match in document order wins. A logger before the
// listener is passed over, and a listener inside try does not count. x:listener gives no trigger
// although x is bound to the http namespace, while core:scheduler gives Scheduler.
TEST(ProjectScan, TriggerIsTheFirstMatchingDirectChild) {
    const struct {
        const char* body;
        const char* trigger;
    } cases[] = {
        {"<flow name=\"f\"><scheduler/><http:listener/></flow>", "Scheduler"},
        {"<flow name=\"f\"><logger/><http:listener/><scheduler/></flow>", "HTTP Listener"},
        {"<flow name=\"f\"><try><http:listener/></try></flow>", "Internal Flow"},
        {"<flow name=\"f\"><x:listener/></flow>", "Internal Flow"},  // same namespace, other prefix
        {"<flow name=\"f\"><core:scheduler/></flow>", "Scheduler"},
        {"<flow name=\"f\"><jms:listener/></flow>", "JMS Listener"},
        {"<flow name=\"f\"><kafka:consume/></flow>", "Kafka Consumer"},
        {"<flow name=\"f\"><sqs:receive-message/></flow>", "Amazon SQS"},
        {"<flow name=\"f\"/>", "Internal Flow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::vector<MuleFlow> flows = flows_of(c.body);
        ASSERT_EQ(flows.size(), 1u);
        EXPECT_EQ(flows[0].trigger, c.trigger);
    }
}

// Both flow and core:flow count, but Flow does not. An empty name attribute stays empty, a missing
// one becomes Unnamed Flow, and doc:name does not stand in for it. A sub-flow nested in a flow is
// listed after its parent, and a repeated name gives a second flow.
TEST(ProjectScan, FlowElementsAndTheirNames) {
    std::vector<MuleFlow> flows = flows_of(
        "<flow name=\"\"/><flow doc:name=\"only doc\"/><core:flow name=\"prefixed\"/><Flow name=\"no\"/>"
        "<flow name=\"outer\"><sub-flow name=\"inner\"/></flow><flow name=\"outer\"/>");
    Lines names, types;
    for (const MuleFlow& f : flows) names.push_back(f.name), types.push_back(f.flow_type);
    EXPECT_EQ(names, (Lines{"", "Unnamed Flow", "prefixed", "outer", "inner", "outer"}));
    EXPECT_EQ(types, (Lines{"flow", "flow", "flow", "flow", "sub-flow", "flow"}));
    // The nested sub-flow also becomes a step of its parent, described like a connector with an
    // empty operation and its name attribute under Configuration.
    EXPECT_EQ(flows[3].steps,
              Lines{"Step 1: Use 'sub-flow' connector to perform '' operation\nConfiguration:\n- name = inner\n"});
}

// Configurations are picked at any depth, in document order. A set-property inside a flow is both
// a configuration, named from its name attribute, and a step of that flow.
TEST(ProjectScan, ConfigurationsAnywhereIncludingInsideFlows) {
    ScratchDir project;
    project.write("a.xml", mule("<tls-context/><flow name=\"f\"><set-property name=\"p\"/></flow>"));
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().configs.size(), 2u);
    EXPECT_EQ(scanned.value().configs[0].config_type, "tls-context");
    EXPECT_EQ(scanned.value().configs[1].config_type, "set-property");
    EXPECT_EQ(scanned.value().configs[1].name, "p");
    EXPECT_EQ(scanned.value().flows[0].steps,
              Lines{"Step 1: Use 'set-property' connector to perform '' operation\nConfiguration:\n- name = p\n"});
}

// Matching is case-sensitive on the whole element name: config, property or tls anywhere in it
// counts, also after a repeated letter as in cconfig, ppproperty or ttls. Config, T-LS, con-fig,
// confi and propert do not count.
TEST(ProjectScan, ConfigurationNamesHoldOneOfTheThreeWordsAnywhere) {
    // Where the word stands, overlapping near-misses before it, and names
    // that only come close.
    ScratchDir project;
    project.write("a.xml", mule("<config/><listener-config/><configuration-properties/><x-cconfig/>"
                                "<ppproperty/><set-property/><tls/><x-ttls-y/><Config/><confi/><propert/>"
                                "<tl-s/><T-LS/><con-fig/><flow name=\"f\"/>"));
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    Lines types;
    for (const MuleConfig& config : scanned.value().configs) types.push_back(config.config_type);
    EXPECT_EQ(types, (Lines{"config", "listener-config", "configuration-properties", "x-cconfig", "ppproperty",
                            "set-property", "tls", "x-ttls-y"}));
}

// Files that are refused add no flows and do not stop the scan: a DOCTYPE, Latin-1 bytes, UTF-16,
// a mismatched tag, an unbound prefix or an empty file. A UTF-8 byte order mark is accepted. The
// names are sorted because the order in which files are visited is not part of the check.
TEST(ProjectScan, FilesThatCannotBeReadAddNothing) {
    ScratchDir project;
    const std::string flow = "<flow name=\"kept\"/>";
    project.write("good.xml", mule(flow));
    project.write("bom.xml", "\xEF\xBB\xBF" + mule("<flow name=\"bom\"/>"));
    project.write("doctype.xml", "<!DOCTYPE mule>" + mule(flow));
    project.write("latin1.xml", "<mule><flow name=\"caf\xE9\"/></mule>");
    project.write("utf16.xml", std::string("\xFF\xFE<\0m\0/\0>\0", 10));
    project.write("broken.xml", "<mule><flow name=\"x\"></mule>");
    project.write("unbound.xml", "<mule><p:flow name=\"x\"/></mule>");
    project.write("empty.xml", "");
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    Lines names;
    for (const MuleFlow& f : scanned.value().flows) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Lines{"bom", "kept"}));
}

// Each file the scan leaves out is told to the observer once, with its
// reason and, for what the parser refused, where in the file; the files it
// reads are not, and the model is the one a scan without an observer builds.
TEST(ProjectScan, TellsTheObserverWhyEachFileWasLeftOut) {
    // Over 300 KiB of well-formed flows and then a broken tag, so the parser fails far into the
    // file, on the last line: the newline count plus one.
    std::string late_error = "<mule>\n";
    while (late_error.size() < 300 * 1024) late_error += "<flow name=\"f\"><logger/></flow>\n";
    late_error += "<flow></mule>";
    // The root on line 1, then 256 elements on line 2: the last is level 257.
    std::string too_deep = "<a>\n";
    for (int i = 0; i < 256; ++i) too_deep += "<e>";
    const std::uint64_t late_line =
        static_cast<std::uint64_t>(std::count(late_error.begin(), late_error.end(), '\n')) + 1;
    const struct {
        const char* name;
        std::string content;
        XmlRefusalReason reason;
        std::uint64_t line, column;
        const char* parser_message;
    } cases[] = {
        {"broken.xml", "<mule>\n  <flow name=\"x\"></mule>", XmlRefusalReason::NotWellFormed, 2, 20, "mismatched tag"},
        {"unbound.xml", "<mule><p:flow/></mule>", XmlRefusalReason::NotWellFormed, 1, 7, "unbound prefix"},
        {"empty.xml", "", XmlRefusalReason::NotWellFormed, 1, 1, "no element found"},
        {"late.xml", late_error, XmlRefusalReason::NotWellFormed, late_line, 9, "mismatched tag"},
        {"doctype.xml", "<?xml version=\"1.0\"?>\n\n<!DOCTYPE mule>" + mule(""), XmlRefusalReason::DocumentType, 3, 0,
         nullptr},
        {"deep.xml", too_deep, XmlRefusalReason::TooDeep, 2, 255 * 3 + 1, nullptr},
        {"latin1.xml", "<mule><flow name=\"caf\xE9\"/></mule>", XmlRefusalReason::NotUtf8, 0, 0, nullptr},
        {"cut.xml", "<mule>\xC3", XmlRefusalReason::NotUtf8, 0, 0, nullptr},
    };
    ScratchDir project;
    project.write("good.xml", mule("<flow name=\"kept\"/>"));
    for (const auto& c : cases) project.write(c.name, c.content);
    // Four more files are refused without being parsed: a folder and a FIFO with .xml names, a
    // symbolic link to a missing file, and a file one byte over kMaxXmlTextBytes.
    fs::create_directories(project.path() / "schemas.xml");
    ASSERT_EQ(::mkfifo((project.path() / "pipe.xml").c_str(), 0600), 0);
    fs::create_symlink("missing.xml", project.path() / "gone.xml");
    tarnwick::testing::write_sparse_file(project.path() / "huge.xml", std::uint64_t{kMaxXmlTextBytes} + 1);

    std::map<std::string, XmlRefusal> told;
    std::size_t times = 0;
    // Reports are keyed by the path relative to the root, so a file told twice would leave times
    // larger than the map.
    Result<MuleProject> scanned = scan_project(project.str(), [&](const RejectedFile& rejected) {
        ++times;
        told[std::string(rejected.path.substr(project.str().size() + 1))] = rejected.refusal;
    });
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(times, told.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(told.count(c.name), 1u);
        const XmlRefusal& refusal = told[c.name];
        EXPECT_EQ(refusal.reason, c.reason);
        EXPECT_EQ(refusal.line, c.line);
        if (c.column != 0) {
            EXPECT_EQ(refusal.column, c.column);
        }
        EXPECT_EQ(refusal.parser_message, c.parser_message == nullptr ? "" : c.parser_message);
    }
    EXPECT_EQ(told["schemas.xml"].reason, XmlRefusalReason::NotARegularFile);
    EXPECT_EQ(told["pipe.xml"].reason, XmlRefusalReason::NotARegularFile);
    EXPECT_EQ(told["gone.xml"].reason, XmlRefusalReason::Unreadable);
    EXPECT_EQ(told["gone.xml"].os_error, ENOENT);
    EXPECT_EQ(told["huge.xml"].reason, XmlRefusalReason::TooLarge);
    // The eight table rows plus the four files refused before parsing; good.xml is never reported.
    EXPECT_EQ(told.size(), std::size(cases) + 4);

    // A scan without an observer must build the same model, compared through its JSON text.
    Result<MuleProject> unobserved = scan_project(project.str());
    ASSERT_TRUE(unobserved.ok());
    EXPECT_EQ(build_json(unobserved.value()).value(), build_json(scanned.value()).value());
}

// A file the user may not read is left out with the system's reason.
TEST(ProjectScan, TellsTheObserverOfAFileThatMayNotBeRead) {
    ScratchDir project;
    // The folder is open to all so that the unprivileged user can list it, while the file itself
    // has no permissions. The scan still succeeds and reports EACCES once.
    fs::permissions(project.path(), fs::perms::all);
    project.write("locked.xml", mule(""));
    fs::permissions(project.path() / "locked.xml", fs::perms::none);
    const std::string root = project.str();
    const int status = tarnwick::testing::run_unprivileged([&] {
        std::vector<XmlRefusal> told;
        const Result<MuleProject> scanned =
            scan_project(root, [&](const RejectedFile& rejected) { told.push_back(rejected.refusal); });
        return scanned.ok() && told.size() == 1 && told[0].reason == XmlRefusalReason::Unreadable &&
                       told[0].os_error == EACCES
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST(ProjectScan, NoXmlFilesFound) {
    ScratchDir empty;
    ScratchDir filtered;
    filtered.write("target/a.xml", mule(""));
    filtered.write("sub/.git/a.xml", mule(""));
    filtered.write("node_modules/x/a.xml", mule(""));
    filtered.write("notes.txt", "x");
    ScratchDir below_target;
    below_target.write("target/project/a.xml", mule(""));
    // Each path gives the same error: an empty path, an empty folder, a folder whose only XML
    // files sit under target, .git or node_modules, a root that itself lies under a target folder,
    // a missing path, and a path naming a non-XML file.
    const std::string cases[] = {
        "",
        empty.str(),
        filtered.str(),
        (below_target.path() / "target/project").string(),
        (empty.path() / "missing").string(),
        filtered.str() + "/notes.txt",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        Result<MuleProject> scanned = scan_project(path);
        ASSERT_FALSE(scanned.ok());
        EXPECT_EQ(scanned.error(), "No XML files found");
    }
}

// A folder named like an XML file still counts as found, so the scan succeeds with an empty model
// instead of giving "No XML files found".
TEST(ProjectScan, AFolderNamedLikeAnXmlFileGivesAnEmptyModel) {
    ScratchDir project;
    fs::create_directories(project.path() / "schemas.xml");
    Result<MuleProject> scanned = scan_project(project.str());
    ASSERT_TRUE(scanned.ok());
    EXPECT_TRUE(scanned.value().flows.empty());
    EXPECT_TRUE(scanned.value().configs.empty());
}

// A path naming one file scans just that file. The extension check ignores case, and file_name
// keeps the name as written.
TEST(ProjectScan, APathNamingAnXmlFileDocumentsThatFile) {
    ScratchDir project;
    fs::path file = project.write("orders.XML", mule("<flow name=\"f\"/>"));
    Result<MuleProject> scanned = scan_project(file.string());
    ASSERT_TRUE(scanned.ok());
    ASSERT_EQ(scanned.value().flows.size(), 1u);
    EXPECT_EQ(scanned.value().flows[0].file_name, "orders.XML");
}

// Skipping is exact and case-sensitive on whole path components: target, .git and node_modules at
// any depth are skipped, but Target, .GIT, target-old and my.git are not. A name must end in .xml,
// in any case, with something before it, so .xml alone is left out.
TEST(CollectXmlFiles, PathFilterAndExtensions) {
    ScratchDir project;
    for (const char* name :
         {"ORDER.XML", "orders.Xml", ".xml", "orders.xml.bak", "orders", "Target/a.xml", ".GIT/a.xml",
          "target-old/a.xml", "my.git/a.xml", "target/a.xml", "deep/node_modules/a.xml", "deep/er/b.xml"}) {
        project.write(name, "<a/>");
    }
    Lines found;
    for (const std::string& path : collect_xml_files(project.str())) {
        // Each path is the root string followed by the relative path, so cutting the root's length
        // leaves a leading slash.
        found.push_back(path.substr(project.str().size()));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Lines{"/.GIT/a.xml", "/ORDER.XML", "/Target/a.xml", "/deep/er/b.xml", "/my.git/a.xml",
                            "/orders.Xml", "/target-old/a.xml"}));
}

// A folder and a directory link named like XML files are returned as paths and not entered, and
// the a/up link back to the root is not followed. A root given with a trailing slash still yields
// a single separator after it.
TEST(CollectXmlFiles, FoldersAndLinksAreTestedByNameLinksNotEntered) {
    ScratchDir project;
    project.write("a/b/c.xml", "<a/>");
    fs::create_directories(project.path() / "a/b.xml");
    fs::create_directory_symlink(project.path() / "a", project.path() / "loop.xml");
    fs::create_directory_symlink(project.path(), project.path() / "a/up");
    Lines found = collect_xml_files(project.str() + "/");
    for (std::string& path : found) path = path.substr(project.str().size());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Lines{"/a/b.xml", "/a/b/c.xml", "/loop.xml"}));
}

// A name needs at least one character before .xml, so ..xml counts and .xml does not. A trailing
// slash is ignored, while paths ending in .. or / are not XML files.
TEST(IsXmlFile, ByExtensionInAnyCase) {
    const struct {
        const char* path;
        bool xml;
    } cases[] = {
        {"a.xml", true},     {"dir/A.XML", true},  {"a.Xml", true},   {"..xml", true}, {"dir/a.xml/", true},
        {".xml", false},     {"a.xml.bak", false}, {"a", false},      {"a.", false},   {"", false},
        {"a.xml/..", false}, {"/", false},         {"a.xmll", false}, {"a.x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(is_xml_file(c.path), c.xml);
    }
}

// The unprivileged user cannot list the locked folder. The walk skips it and still returns the
// files beside it and in the open folder.
TEST(CollectXmlFiles, KeepsGoingAfterAFolderThatCannotBeListed) {
    ScratchDir project;
    fs::permissions(project.path(), fs::perms::all);
    project.write("locked/a.xml", "<a/>");
    project.write("open/b.xml", "<a/>");
    project.write("c.xml", "<a/>");
    fs::permissions(project.path() / "open", fs::perms::all);
    fs::permissions(project.path() / "open/b.xml", fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(project.path() / "c.xml", fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(project.path() / "locked", fs::perms::none);
    const std::string root = project.str();
    const int status = tarnwick::testing::run_unprivileged([&] {
        Lines found = collect_xml_files(root);
        std::sort(found.begin(), found.end());
        return found == Lines{root + "/c.xml", root + "/open/b.xml"} ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tarnwick
