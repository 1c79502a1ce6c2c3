/*
 * Pins the Markdown text of build_markdown byte for byte over a table of small projects. Each case
 * names what it shows and compares the whole output, so a change to spacing, headings or
 * separators fails under that name.
 */
#include "doc_generator/markdown_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// Builds a flow in app.xml with the Internal Flow trigger, so that only the name, steps and
// dependencies differ between cases.
MuleFlow flow(std::string name, std::vector<std::string> steps, std::vector<std::string> dependencies = {}) {
    return MuleFlow{std::move(name), "flow", "app.xml", "Internal Flow", std::move(steps), std::move(dependencies)};
}

struct MarkdownCase {
    const char* what;
    MuleProject project;
    std::string expected;
};

TEST(BuildMarkdown, WritesTitleFlowsDependenciesAndStepsByteForByte) {
    // Traced from the cases: the title is written even with no flows, and configurations add
    // nothing. Each flow gets a heading, a Dependencies list only when it has dependencies, a
    // Steps heading, one bullet per step and then a rule; with no steps an extra blank line comes
    // before the rule. Texts are not escaped. A step is written after "- " unchanged, so its
    // leading spaces follow the dash and its inner newlines start lines with no bullet.
    const MarkdownCase cases[] = {
        {"no flows, only configurations", MuleProject{{MuleConfig{"config", "db", {"host = x"}}}, {}},
         "# Mule Application Documentation\n\n"},
        {"a flow with neither dependencies nor steps", MuleProject{{}, {flow("bare", {})}},
         "# Mule Application Documentation\n\n# Flow: bare\n\n## Steps\n\n\n---\n\n"},
        {"one dependency and one step",
         MuleProject{{}, {flow("main", {"Step 1: Call reusable flow 'child'"}, {"child"})}},
         "# Mule Application Documentation\n\n# Flow: main\n\n## Dependencies\n- child\n\n## Steps\n\n"
         "- Step 1: Call reusable flow 'child'\n\n---\n\n"},
        {"an empty name", MuleProject{{}, {flow("", {})}},
         "# Mule Application Documentation\n\n# Flow: \n\n## Steps\n\n\n---\n\n"},
        {"Markdown and HTML in texts stay as they are",
         MuleProject{{}, {flow("*a*_b_ #c <i>|d|</i>", {"Step 1: Log `x` **y** <br> | z"}, {"<&\">"})}},
         "# Mule Application Documentation\n\n# Flow: *a*_b_ #c <i>|d|</i>\n\n## Dependencies\n- <&\">\n\n"
         "## Steps\n\n- Step 1: Log `x` **y** <br> | z\n\n---\n\n"},
        {"equal names give equal headings, in model order",
         MuleProject{{}, {flow("twin", {"Step 1: A"}), flow("twin", {"Step 1: B"})}},
         "# Mule Application Documentation\n\n# Flow: twin\n\n## Steps\n\n- Step 1: A\n\n---\n\n"
         "# Flow: twin\n\n## Steps\n\n- Step 1: B\n\n---\n\n"},
        {"indents, scope lines and multi-line descriptions stay whole",
         MuleProject{{},
                     {flow("scripts",
                           {"Start TRY scope", "  Step 1: Execute script\n\nScript Content:\nx = 1\n  y = 2",
                            "  Step 2: Log"},
                           {"b", "a"})}},
         "# Mule Application Documentation\n\n# Flow: scripts\n\n## Dependencies\n- b\n- a\n\n## Steps\n\n"
         "- Start TRY scope\n-   Step 1: Execute script\n\nScript Content:\nx = 1\n  y = 2\n-   Step 2: Log\n"
         "\n---\n\n"},
    };
    for (const MarkdownCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(build_markdown(c.project), c.expected);
    }
}

}  // namespace
}  // namespace tarnwick
