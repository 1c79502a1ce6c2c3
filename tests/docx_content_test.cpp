/*
 * Checks build_docx_document, which lays a MuleProject out as a flat list of styled paragraphs: a
 * title and flow count, the global configurations, the dependency graph, then one section per flow
 * with its dependencies and steps. describe renders each paragraph as a compact line by walking
 * runs_of and items_of and reading text with text_of, so whole documents compare as vectors of
 * strings. The expectations show that text is XML-escaped as it enters the document and that inner
 * line feeds become breaks. A step holding the DataWeave marker splits into a heading and a
 * paragraph of code runs.
 */
#include "doc_generator/docx/docx_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// One paragraph as a line: the style id (or "-") with "@level" when set, then
// each run as "{size, b for bold, ,font}" followed by its items, a break
// shown as "<br>". "- {24}Step 1: x" is an unstyled paragraph with one run of
// size 24.
std::string describe(const DocxDocument& document, const DocxParagraph& paragraph) {
    // value_or("-") makes unstyled paragraphs start with a dash; the outline level is appended
    // only when set, which in these expectations happens only for Heading1.
    std::string line(paragraph.style_id.value_or("-"));
    if (paragraph.outline_level) {
        line += '@';
        line += std::to_string(*paragraph.outline_level);
    }
    for (const DocxRun& run : runs_of(document, paragraph)) {
        line += " {";
        // Size, bold and font are each optional, so a run with none of them shows as {}.
        if (run.size) line += std::to_string(*run.size);
        if (run.bold) line += "b";
        if (run.ascii_font) {
            line += ',';
            line += text_of(document, *run.ascii_font);
        }
        line += "}";
        for (const DocxRunItem& item : items_of(document, run)) {
            // An item is either a break or a text reference. A paragraph with no runs shows only
            // its style, as the lone "-" spacer lines do.
            line += item.is_break ? std::string_view("<br>") : text_of(document, item.text);
        }
    }
    return line;
}

std::vector<std::string> describe(const DocxDocument& document) {
    std::vector<std::string> lines;
    for (const DocxParagraph& paragraph : document.paragraphs) lines.push_back(describe(document, paragraph));
    return lines;
}

// Closes every section: an unstyled paragraph with one unformatted run of dashes.
const std::string kSeparator = "- {}--------------------------------------------------";

MuleFlow flow(std::string name, std::string type, std::string file, std::vector<std::string> steps,
              std::vector<std::string> dependencies) {
    // Every test flow gets the description Internal Flow; only name, type, file, steps and
    // dependencies vary.
    return MuleFlow{std::move(name), std::move(type),  std::move(file),
                    "Internal Flow", std::move(steps), std::move(dependencies)};
}

TEST(DocxContent, EmptyProjectEndsAfterTheGraph) {
    const std::vector<std::string> expected = {
        "Title {40b}Mule Application Documentation", "- {}Total flows: 0",
        "Heading1@0 {36b}Global Configurations",     kSeparator,
        "Heading1@0 {36b}Flow Dependency Graph",     kSeparator,
    };
    // With no configs or flows, both section headings still appear, each followed directly by its
    // separator, and nothing comes after the graph.
    EXPECT_EQ(describe(build_docx_document(MuleProject{})), expected);
}

TEST(DocxContent, WholeDocumentOfASmallProject) {
    MuleProject project;
    // The first name holds an ampersand, escaped as &amp; in both the heading and the attribute;
    // the second config has no attributes.
    project.configs = {
        MuleConfig{"config", "Db & Co", {"name = Db & Co", "url = jdbc:x"}},
        MuleConfig{"global-property", "Unnamed", {}},
        MuleConfig{"tls-context", "tls", {"enabled = true"}},
    };
    project.flows = {
        flow("main", "flow", "main.xml", {"Step 1: Call reusable flow 'a'", "Step 2: Call reusable flow 'b'"},
             {"a", "b"}),
        flow("a", "sub-flow", "lib.xml", {}, {}),
    };
    // Attributes become indented bullet lines of size 22. Each flow opens with an empty spacer,
    // then a heading of type, name and file. A Dependencies list appears only when there are
    // dependencies, and steps are size-24 lines with escaped quotes.
    const std::vector<std::string> expected = {
        "Title {40b}Mule Application Documentation",
        "- {}Total flows: 2",
        "Heading1@0 {36b}Global Configurations",
        "Heading2 {b}Db &amp; Co (config)",
        "- {22}    \xE2\x80\xA2 name = Db &amp; Co",
        "- {22}    \xE2\x80\xA2 url = jdbc:x",
        "Heading2 {b}Unnamed (global-property)",  // no attributes: the next heading follows
        "Heading2 {b}tls (tls-context)",
        "- {22}    \xE2\x80\xA2 enabled = true",
        kSeparator,
        "Heading1@0 {36b}Flow Dependency Graph",
        "- {}main [main.xml] -&gt; a, b",
        "- {}a [lib.xml] -&gt; No dependencies",
        kSeparator,
        "-",
        "Heading1@0 {36b}flow: main | File: main.xml",
        "Heading2 {b}Dependencies",
        "- {}\xE2\x80\xA2 a",
        "- {}\xE2\x80\xA2 b",
        "Heading2 {b}Flow Steps",
        "- {24}Step 1: Call reusable flow &apos;a&apos;",
        "- {24}Step 2: Call reusable flow &apos;b&apos;",
        kSeparator,
        "-",
        "Heading1@0 {36b}sub-flow: a | File: lib.xml",
        "Heading2 {b}Flow Steps",  // no dependencies, no steps
        kSeparator,
    };
    const DocxDocument document = build_docx_document(project);
    EXPECT_EQ(describe(document), expected);
    // Paragraph ids run from 1 upward in document order with no gaps.
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        EXPECT_EQ(document.paragraphs[i].id, i + 1);
    }
}

// Names, attributes and dependencies with line feeds: each run's text is
// taken whole, so a line feed inside it gives a break and the ones that end
// it vanish.
TEST(DocxContent, LineFeedsInNamesAndAttributesBecomeBreaks) {
    MuleProject project;
    project.configs = {MuleConfig{"config", "db\n", {"sql = SELECT a\nFROM t\n"}}};
    // The graph line joins the dependencies with ", " into one run, so c's line feed lands inside
    // it and becomes a break, while d's ends the run and vanishes.
    project.flows = {flow("a\nb", "flow", "f.xml", {}, {"c\n", "d\n"})};
    const std::vector<std::string> expected = {
        "Title {40b}Mule Application Documentation",
        "- {}Total flows: 1",
        "Heading1@0 {36b}Global Configurations",
        "Heading2 {b}db<br> (config)",
        "- {22}    \xE2\x80\xA2 sql = SELECT a<br>FROM t",
        kSeparator,
        "Heading1@0 {36b}Flow Dependency Graph",
        "- {}a<br>b [f.xml] -&gt; c<br>, d",
        kSeparator,
        "-",
        "Heading1@0 {36b}flow: a<br>b | File: f.xml",
        "Heading2 {b}Dependencies",
        "- {}\xE2\x80\xA2 c",
        "- {}\xE2\x80\xA2 d",
        "Heading2 {b}Flow Steps",
        kSeparator,
    };
    EXPECT_EQ(describe(build_docx_document(project)), expected);
}

// One step text and the paragraphs expected between the Flow Steps heading and the closing
// separator.
struct StepCase {
    const char* name;
    std::string step;
    std::vector<std::string> paragraphs;  // between "Flow Steps" and the separator
};

TEST(DocxContent, StepParagraphs) {
    // The text before the marker loses its two trailing line feeds and becomes one size-24
    // paragraph.
    const std::string code = "- {24}Step 1: Transform Message";
    const std::string script = "Heading3 {b}DataWeave Script";
    // Every code line is followed by an unformatted break run, including the last one.
    const std::string br = " {}<br>";
    // Each script line becomes a size-20 Consolas run.
    const auto line = [](const std::string& text) { return " {20,Consolas}" + text; };
    // Only the first marker splits; a later one is script text, and a marker at the start leaves
    // an empty first run. The script is trimmed as a whole, Unicode spaces included, so only its
    // very first tab goes and inner tabs become four spaces. CR before LF is dropped, control
    // characters become U+FFFD, and existing entities are escaped again rather than kept.
    const StepCase cases[] = {
        {"a plain step keeps its indent", "    Step 3: Logger", {"- {24}    Step 3: Logger"}},
        {"line breaks without the marker become breaks in the run",
         "  Step 2: Execute Script\n\nScript Content:\nvar a = 1;",
         {"- {24}  Step 2: Execute Script<br><br>Script Content:<br>var a = 1;"}},
        {"a connector's configuration lines stay apart",
         "Step 3: Call HTTP API\nconfig-ref = api\r\npath = /orders\n",
         {"- {24}Step 3: Call HTTP API<br>config-ref = api<br>path = /orders"}},
        {"a four-line transform gives eight code runs",
         "Step 1: Transform Message\n\nDataWeave Script:\n%dw 2.0\noutput application/json\n---\npayload",
         {code, script,
          std::string("-") + line("%dw 2.0") + br + line("output application/json") + br + line("---") + br +
              line("payload") + br}},
        {"CRLF lines lose their carriage returns",
         "Step 1: Transform Message\r\n\r\nDataWeave Script:\r\n%dw 2.0\r\n---\r\npayload\r\n",
         {code, script, std::string("-") + line("%dw 2.0") + br + line("---") + br + line("payload") + br}},
        {"a leading tab is trimmed, later ones become four spaces",
         "Step 1: Transform Message\n\nDataWeave Script:\n\t{\n\ta:\t1\n}",
         {code, script, std::string("-") + line("{") + br + line("    a:    1") + br + line("}") + br}},
        {"two line feeds in a row give an empty line",
         "Step 1: Transform Message\n\nDataWeave Script:\na\n\nb",
         {code, script, std::string("-") + line("a") + br + line("") + br + line("b") + br}},
        {"only white space after the marker gives a code paragraph without runs",
         "Step 1: Transform Message\n\nDataWeave Script:\n \t\r\n\xC2\xA0\xE3\x80\x80\n",
         {code, script, "-"}},
        {"Unicode spaces are trimmed at both ends",
         "Step 1: Transform Message\n\nDataWeave Script:\xE2\x80\x83x\xE2\x80\xA8",
         {code, script, std::string("-") + line("x") + br}},
        {"the marker first gives an empty first run",
         "DataWeave Script:x",
         {"- {24}", script, std::string("-") + line("x") + br}},
        {"a second marker is part of the script",
         "Step 1: Transform Message\n\nDataWeave Script:\nfirst\n\nDataWeave Script:\nsecond",
         {code, script,
          std::string("-") + line("first") + br + line("") + br + line("DataWeave Script:") + br + line("second") +
              br}},
        {"a comment naming the marker, twice on a line",
         "Step 1: Transform Message\n\nDataWeave Script:\n%dw 2.0\n// DataWeave Script: maps the order\n"
         "payload // DataWeave Script: DataWeave Script:",
         {code, script,
          std::string("-") + line("%dw 2.0") + br + line("// DataWeave Script: maps the order") + br +
              line("payload // DataWeave Script: DataWeave Script:") + br}},
        {"entities in scripts are escaped once",
         "Step 1: Transform Message &amp;\n\nDataWeave Script:\nif (a < b && c > \"d\") 'e'",
         {"- {24}Step 1: Transform Message &amp;amp;", script,
          std::string("-") + line("if (a &lt; b &amp;&amp; c &gt; &quot;d&quot;) &apos;e&apos;") + br}},
        {"a control character from a script file becomes U+FFFD",
         "Step 1: Transform Message\n\nDataWeave Script:\na\x01"
         "b",
         {code, script,
          std::string("-") +
              line("a\xEF\xBF\xBD"
                   "b") +
              br}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        MuleProject project;
        project.flows.push_back(flow("f", "flow", "f.xml", {c.step}, {}));
        const std::vector<std::string> lines = describe(build_docx_document(project));
        // Title, count, two headings with two separators, the graph line, the
        // spacer, the flow heading and "Flow Steps" come first.
        ASSERT_GE(lines.size(), 11u);
        // With no dependencies, no Dependencies heading intervenes, so Flow Steps sits at index 9
        // and the step paragraphs run from index 10 up to the final separator.
        ASSERT_EQ(lines[9], "Heading2 {b}Flow Steps");
        ASSERT_EQ(lines.back(), kSeparator);
        const std::vector<std::string> steps(lines.begin() + 10, lines.end() - 1);
        EXPECT_EQ(steps, c.paragraphs);
    }
}

}  // namespace
}  // namespace tarnwick
