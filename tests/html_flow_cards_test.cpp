#include "doc_generator/html_flow_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_generator/escaping.h"
#include "doc_generator/html_page_texts.h"
#include "doc_generator/page_text.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::filled;
using tarnwick::testing::joined;

// A link to a card whose name holds no white space: the target is the name.
std::string link(const std::string& name) { return filled(kFlowLink, {name, name}); }

std::string plain_step(const std::string& inner) { return filled(kPlainStep, {inner}); }

std::string code_block(const std::string& label, const std::string& language, const std::string& code) {
    return filled(kCodeBlock, {label, language, code});
}

struct TextCase {
    std::string input;
    std::string expected;
};

// The expected texts of these tests are filled in with it.
TEST(AppendFilled, FillsTheHolesInOrder) {
    const struct {
        std::string_view text;
        std::initializer_list<std::string_view> values;
        std::string expected;
    } cases[] = {
        {"a{}b{}c", {"1", "2"}, "a1b2c"},
        {"{}{}", {"<", ">"}, "<>"},
        {"{}", {"{}", "x"}, "{}"},  // a value is not filled in again; a value too many is left out
        {"no holes", {}, "no holes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "<before>";
        append_filled(out, c.text, c.values);
        EXPECT_EQ(out, "<before>" + c.expected);
    }
}

TEST(LinkFlowReferences, LinksTheQuotedNameOfAReference) {
    const TextCase cases[] = {
        // No reference: unchanged, also with quoted text in it.
        {"Step 1: Set variable 'x'", "Step 1: Set variable 'x'"},
        {"Step 4: Call reusable flow 'orders'", "Step 4: Call reusable flow " + link("orders")},
        {"  Step 2: Call reusable flow 'a&lt;b&amp;&quot;c&quot;'",
         "  Step 2: Call reusable flow " + link("a&lt;b&amp;&quot;c&quot;")},
        // The name runs from the reference's apostrophe to the last one of
        // the line, so it may hold apostrophes.
        {"Step 5: Call reusable flow 'it's'", "Step 5: Call reusable flow " + link("it's")},
        {"Step 5: Call reusable flow 'a'b'c''", "Step 5: Call reusable flow " + link("a'b'c'")},
        {"Step 5: Call reusable flow ''quoted''", "Step 5: Call reusable flow " + link("'quoted'")},
        {"Step 1: Call reusable flow ''", "Step 1: Call reusable flow " + link("")},
        // Quoted words before the reference are not the name.
        {"Create or update variable 'msg' using value Call reusable flow 'x'",
         "Create or update variable 'msg' using value Call reusable flow " + link("x")},
        {"Note 'a' then Call reusable flow 'b'", "Note 'a' then Call reusable flow " + link("b")},
        // The first reference starts the name; a second one is part of it.
        {"Step 1: Call reusable flow 'x'Call reusable flow 'y'",
         "Step 1: Call reusable flow " +
             filled(kFlowLink, {"x'Call%20reusable%20flow%20'y", "x'Call reusable flow 'y"})},
        // Every quoted occurrence of the name is linked.
        {"Step 1: Set 'ab' then Call reusable flow 'ab'",
         "Step 1: Set " + link("ab") + " then Call reusable flow " + link("ab")},
        {"Step 1: Call reusable flow 'x' for 'x'",
         "Step 1: Call reusable flow " + filled(kFlowLink, {"x'%20for%20'x", "x' for 'x"})},
        // No apostrophe after the reference's own: unchanged.
        {"Step 1: Call reusable flow 'open", "Step 1: Call reusable flow 'open"},
        {"Step 1: 'a' and 'b' Call reusable flow 'open", "Step 1: 'a' and 'b' Call reusable flow 'open"},
        // The marker is case-sensitive.
        {"Step 1: call reusable flow 'x'", "Step 1: call reusable flow 'x'"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(link_flow_references(c.input), c.expected) << c.input;
}

// Browsers drop blanks at the ends of an href and tabs and line feeds
// anywhere in it, so the link's target has them percent-encoded; its text
// keeps them, as the card's id does.
TEST(LinkFlowReferences, WhiteSpaceInATargetIsPercentEncoded) {
    const TextCase cases[] = {
        {"Step 1: Call reusable flow 'orders '",
         "Step 1: Call reusable flow <a href=\"#orders%20\" style=\"color:#60a5fa;text-decoration:none;\">orders "
         "</a>"},
        {"Step 1: Call reusable flow 'tab\tname'",
         "Step 1: Call reusable flow <a href=\"#tab%09name\" style=\"color:#60a5fa;text-decoration:none;\">tab\tname"
         "</a>"},
        {"Step 1: Call reusable flow ' a\nb\fc\rd '",
         "Step 1: Call reusable flow <a href=\"#%20a%0Ab%0Cc%0Dd%20\" style=\"color:#60a5fa;text-decoration:none;\"> "
         "a\nb\fc\rd </a>"},
        // Only those five: other characters, a vertical tab and U+00A0 among
        // them, stay as they are.
        {"Step 1: Call reusable flow 'a\vb\xC2\xA0"
         "c%20'",
         "Step 1: Call reusable flow " + link("a\vb\xC2\xA0"
                                              "c%20")},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(link_flow_references(c.input), c.expected) << c.input;
        // The same link when the raw line is escaped on the way.
        std::string page;
        render_step(c.input, page);
        EXPECT_EQ(page, plain_step(c.expected)) << c.input;
    }
}

struct BadgeCase {
    std::vector<std::string> steps;
    std::vector<std::string> expected;
};

TEST(CollectStepBadges, FindsKeywordsInAnyCaseSortedAndOnce) {
    const BadgeCase cases[] = {
        {{}, {}},
        {{"Start TRY scope", "Step 1: Log message"}, {}},
        {{"Step 1: Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw 2.0"}, {"DW", "SCRIPT"}},
        {{"Step 1: Log feedback"}, {"DB"}},
        {{"Step 1: Select from Database db"}, {"DB"}},
        {{"Start error handler scope"}, {"ERROR"}},
        {{"Step 1: Call external HTTP API", "Step 2: Listen on http:listener"}, {"HTTP"}},
        {{"Step 1: Send to SQS queue", "Step 2: Call HTTP API", "Step 3: Query DB"}, {"DB", "HTTP", "SQS"}},
        {{"Step 1: SalesForce query with http Script and ERROR in db"},
         {"DB", "ERROR", "HTTP", "SALESFORCE", "SCRIPT"}},
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.steps.empty() ? std::string("(no steps)") : c.steps.front());
        EXPECT_EQ(collect_step_badges(c.steps), c.expected);
    }
}

// Every keyword is found at every offset of a line, in upper, lower and
// mixed case, and a line that holds it with one letter changed adds nothing;
// a keyword split over two lines is not found.
TEST(CollectStepBadges, FindsEachKeywordAtEveryPlaceAndInEveryCase) {
    struct Keyword {
        std::string word;
        std::string label;
    };
    const Keyword keywords[] = {{"http", "HTTP"},     {"database", "DB"},
                                {"db", "DB"},         {"salesforce", "SALESFORCE"},
                                {"sqs", "SQS"},       {"dataweave", "DW"},
                                {"script", "SCRIPT"}, {"error", "ERROR"}};
    for (const Keyword& keyword : keywords) {
        std::string upper = keyword.word;
        std::string mixed = keyword.word;
        for (std::size_t k = 0; k < upper.size(); ++k) {
            upper[k] = static_cast<char>(upper[k] - 'a' + 'A');
            if (k % 2 == 0) mixed[k] = upper[k];
        }
        for (const std::string& written : {keyword.word, upper, mixed}) {
            for (std::size_t before = 0; before <= 17; ++before) {
                for (std::size_t after = 0; after <= 9; after += 3) {
                    const std::string line = std::string(before, 'x') + written + std::string(after, '-');
                    EXPECT_EQ(collect_step_badges({"Step 1: Log", line}), std::vector<std::string>{keyword.label})
                        << line;
                    std::string changed = line;
                    changed[before + written.size() - 1] = 'x';
                    EXPECT_EQ(collect_step_badges({changed}), std::vector<std::string>{}) << changed;
                }
            }
        }
        const std::size_t half = keyword.word.size() / 2;
        EXPECT_EQ(collect_step_badges({"xxxxxxx" + keyword.word.substr(0, half), keyword.word.substr(half) + "x"}),
                  std::vector<std::string>{})
            << keyword.word;
    }
}

struct StepCase {
    const char* what;
    std::string line;
    std::string expected;
};

TEST(RenderStep, WritesCodeBlocksAndPlainStepsByteForByte) {
    const StepCase cases[] = {
        {"a DataWeave step at level 1: label with indent and blank line, code from the line feed",
         "  Step 2: Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw 2.0\n---\npayload",
         code_block("  Step 2: Transform data using DataWeave mapping\n\n", "language-javascript",
                    "\n%dw 2.0\n---\npayload")},
        {"a script step; code keeps double quotes, label escapes them",
         "Step 1: Execute \"calc\" <script>\n\nScript Content:\nif (a < b && c > d) { s = \"x\" }",
         code_block("Step 1: Execute &quot;calc&quot; &lt;script&gt;\n\n", "language-groovy",
                    "\nif (a &lt; b &amp;&amp; c &gt; d) { s = \"x\" }")},
        {"the marker twice: the code runs on past the second one",
         "Step 1: Transform\n\nDataWeave Script:\nfirst\nDataWeave Script:\nsecond",
         code_block("Step 1: Transform\n\n", "language-javascript", "\nfirst\nDataWeave Script:\nsecond")},
        {"a script whose comment names its marker, twice on one line",
         "Step 1: Execute script\n\nScript Content:\n// Script Content: Script Content: greets\nreturn 1",
         code_block("Step 1: Execute script\n\n", "language-groovy",
                    "\n// Script Content: Script Content: greets\nreturn 1")},
        {"both markers: split at the DataWeave marker", "Step 1: X\n\nScript Content:\nold\n\nDataWeave Script:\nnew",
         code_block("Step 1: X\n\nScript Content:\nold\n\n", "language-javascript", "\nnew")},
        {"a reference becomes a link to the escaped name", "  Step 4: Call reusable flow 'a<b & \"c\"'",
         plain_step("  Step 4: Call reusable flow " +
                    filled(kFlowLink, {"a&lt;b%20&amp;%20&quot;c&quot;", "a&lt;b &amp; &quot;c&quot;"}))},
        {"a script file without content is a plain step", "Step 1: Execute script\n\nScript File:\nmissing.groovy",
         plain_step("Step 1: Execute script\n\nScript File:\nmissing.groovy")},
        {"a scope line", "    Start error handler scope", plain_step("    Start error handler scope")},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = "<before>";
        render_step(c.line, page);
        EXPECT_EQ(page, "<before>" + c.expected);
    }
}

// The code block of a DataWeave script whose comment names the marker, byte
// for byte: everything after the first marker is the code.
TEST(RenderStep, WritesTheWholeCodeAfterTheFirstMarker) {
    std::string page;
    render_step("Step 2: Transform\n\nDataWeave Script:\n%dw 2.0\n// DataWeave Script: maps the order\npayload", page);
    EXPECT_EQ(
        page,
        "\n\t\t\t\t<div class=\"step\">\n\n\t\t\t\t<div style=\"\n\t\t\t\tfont-weight:600;\n\t\t\t\t"
        "margin-bottom:14px;\n\t\t\t\t\">\n\t\t\t\tStep 2: Transform\n\n\n\t\t\t\t</div>\n\n\t\t\t\t"
        "<div class=\"code-wrapper\">\n\n\t\t\t\t<button\n\t\t\t\tclass=\"copy-btn\"\n\t\t\t\t"
        "onclick=\"copyCode(this)\">\n\t\t\t\tCopy\n\t\t\t\t</button>\n\n\t\t\t\t<pre class=\"dw-block\">\n\t\t\t\t"
        "<code class=\"language-javascript\">\n%dw 2.0\n// DataWeave Script: maps the order\npayload</code>\n\t\t\t\t"
        "</pre>\n\n\t\t\t\t</div>\n\n\t\t\t\t</div>\n\t\t\t\t");
}

// A plain step is linked while it is escaped; the result is the same as
// linking the escaped line.
TEST(RenderStep, LinksAPlainStepAsTheEscapedLineWouldBe) {
    const std::string lines[] = {
        "Step 1: Call reusable flow 'a&b' then \"a&b\" and 'a&b' <again>",
        "Note \"x\" 'a<b' & Call reusable flow 'a<b'",
        "Step 5: Call reusable flow 'it&quot;s'",
        "Step 5: Call reusable flow 'it's' & 'it'",
        "Note 'a&b' Call reusable flow 'a&b' & Call reusable flow 'c<d'",
        "Step 1: Call reusable flow 'x &amp; y\t' then 'x &amp; y\t'",
        "Step 1: Call reusable flow '' and ''&''",
        "Step 1: Call reusable flow '&amp;",
        "Step 1: Call reusable flow 'x''' 'x' \"&<>\"",
    };
    for (const std::string& line : lines) {
        std::string page;
        render_step(line, page);
        EXPECT_EQ(page, plain_step(link_flow_references(escape_html(line)))) << line;
    }
}

TEST(RenderFlowCard, WritesABareCard) {
    const MuleFlow flow{"bare", "flow", "app.xml", "Internal Flow", {}, {}};
    std::string page = "<before>";
    render_flow_card(flow, page);
    const std::string head = filled(kCardHead, {"bare", "flow", "bare", "app.xml", "FLOW", "Internal Flow", "0", "0"});
    EXPECT_EQ(page, joined({"<before>", head, kStepsHeader, kCardEnd}));
}

TEST(RenderFlowCard, WritesBadgesDependenciesAndStepsOfAFullCard) {
    const MuleFlow flow{"a<b & \"c\"",
                        "sub-flow",
                        "x&y.xml",
                        "Scheduler",
                        {"Start TRY scope", "  Step 1: Call reusable flow 'db-sync'", "  Step 2: Call HTTP API"},
                        {"db-sync", "<other>"}};
    std::string page;
    render_flow_card(flow, page);

    const std::string name = "a&lt;b &amp; &quot;c&quot;";
    // The scope line counts as a step.
    EXPECT_EQ(page, joined({
                        filled(kCardHead, {name, "sub-flow", name, "x&amp;y.xml", "SUB-FLOW", "Scheduler", "3", "2"}),
                        kBadgeRowStart,
                        filled(kKeywordBadge, {"DB"}),
                        filled(kKeywordBadge, {"HTTP"}),
                        kBadgeRowEnd,
                        kDependenciesHeader,
                        filled(kDependencyBox, {"db-sync"}),
                        filled(kDependencyBox, {"&lt;other&gt;"}),
                        kStepsHeader,
                        plain_step("Start TRY scope"),
                        plain_step("  Step 1: Call reusable flow " + link("db-sync")),
                        plain_step("  Step 2: Call HTTP API"),
                        kCardEnd,
                    }));
}

}  // namespace
}  // namespace tarnwick
