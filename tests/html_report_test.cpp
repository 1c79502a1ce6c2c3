#include "doc_generator/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "doc_generator/html_flow_cards.h"

namespace tarnwick {
namespace {

const std::string kHeadStart =
    "\n\t<!DOCTYPE html>\n\t<html>\n\n\t<head>\n\n\t<meta charset=\"UTF-8\">\n\n\t<title>Mule Documentation</title>\n\n"
    "\t<style>\n\n\t";
const std::string kStyleEnd = "</style>";
const std::string kCdn = "https://cdnjs.cloudflare.com/ajax/libs/prism/1.29.0/";
const std::string kHighlighter =
    "\n\t\n\t<link\n\thref=\"" + kCdn +
    "themes/prism-tomorrow.min.css\"\n\trel=\"stylesheet\"\n"
    "\tintegrity=\"sha512-vswe+cgvic/XBoF1OcM/TeJ2FW0OofqAVdCZiEYkd6dwGXthvkSFWOoGGJgS2CW70VK5dQM5Oh+7ne47s74VTg==\"\n"
    "\tcrossorigin=\"anonymous\"\n\t/>"
    "\n\t<script src=\"" + kCdn + "prism.min.js\" integrity=\"sha512-7Z9J3l1+EYfeaPKcGXu3MS/7T+w19WtKQY/n+xzmw4hZhJ9tyYmcUS+4QqAlzhicE5LAfMQSF3iFTK9bQdTxXg==\" crossorigin=\"anonymous\"></script>"
    "\n\t<script src=\"" + kCdn + "components/prism-json.min.js\" integrity=\"sha512-QXFMVAusM85vUYDaNgcYeU3rzSlc+bTV4JvkfJhjxSHlQEo+ig53BtnGkvFTiNJh8D+wv6uWAQ2vJaVmxe8d3w==\" crossorigin=\"anonymous\"></script>"
    "\n\t<script src=\"" + kCdn + "components/prism-groovy.min.js\" integrity=\"sha512-lAROnNb5oMRK9obw7EVmFYsl05eSOEswmc7ak9lJ2mZTbJ9kL8w6mZSHpWzo5afa2OvZfYf5SIqnu/WANcAFvA==\" crossorigin=\"anonymous\"></script>"
    "\n\t<script src=\"" + kCdn + "components/prism-sql.min.js\" integrity=\"sha512-sijCOJblSCXYYmXdwvqV0tak8QJW5iy2yLB1wAbbLc3OOIueqymizRFWUS/mwKctnzPKpNdPJV3aK1zlDMJmXQ==\" crossorigin=\"anonymous\"></script>"
    "\n\t<script src=\"" + kCdn + "components/prism-javascript.min.js\" integrity=\"sha512-jwrwRWZWW9J6bjmBOJxPcbRvEBSQeY4Ad0NEXSfP0vwYi/Yu9x5VhDBl3wz6Pnxs8Rx/t1P8r9/OHCRciHcT7Q==\" crossorigin=\"anonymous\"></script>"
    "\n\t\n\t</head>\n\n\t<body>\n\t";
const std::string kSidebarStart =
    "\n\t<div class=\"sidebar\">\n\n\t<h2>Flows</h2>\n\n\t<input\n\tclass=\"sidebar-search\"\n\tid=\"searchBox\"\n"
    "\tplaceholder=\"Search flows...\"\n\tonkeyup=\"searchFlows()\"\n\t/>\n\t\n\t<div class=\"search-hint\">\n"
    "\tSearch flows, connectors, scripts...\n\t</div>\n\n\t";
const std::string kContentStart = "\n\t<div class=\"content\">\n\t\n\t<h1>Global Configurations</h1>\n\t";
const std::string kFlowsHeading = "\n\t<h1>Flows</h1>\n\t";
const std::string kScriptStart = "\n\t</div>\n\t\n\t<script>\n\n\t\t";
const std::string kTail = "\n\t</script>\n\t\n\t</body>\n\t</html>\n\t";

// The page between the end of the style sheet and the start of the script.
std::string page_body(const std::string& page) {
    const std::size_t from = page.find(kStyleEnd);
    const std::size_t to = page.rfind(kScriptStart);
    if (from == std::string::npos || to == std::string::npos || to < from) return "(page without style or script)";
    return page.substr(from + kStyleEnd.size(), to - from - kStyleEnd.size());
}

std::string style_sheet(const std::string& page) {
    if (page.rfind(kHeadStart, 0) != 0) return "(page without its head)";
    return page.substr(kHeadStart.size(), page.find(kStyleEnd) - kHeadStart.size());
}

// The rules of a style sheet written as "selector {", one declaration a line
// ending in ";", "}".
struct Rule {
    std::string selector;
    std::vector<std::string> declarations;
};
std::vector<Rule> parse_rules(const std::string& css) {
    std::vector<Rule> rules;
    std::istringstream lines(css);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of('\t'));
        if (line.empty() || line == "}") continue;
        if (line.size() > 2 && line.ends_with(" {")) {
            rules.push_back(Rule{line.substr(0, line.size() - 2), {}});
        } else if (!rules.empty() && line.ends_with(";")) {
            rules.back().declarations.push_back(line.substr(0, line.size() - 1));
        } else {
            rules.push_back(Rule{"(unexpected line) " + line, {}});
        }
    }
    return rules;
}

TEST(BuildHtmlPage, EmptyProjectGivesACompletePage) {
    const std::string page = build_html_page(MuleProject{});
    EXPECT_EQ(page.rfind(kHeadStart, 0), 0u);
    EXPECT_EQ(page_body(page), kHighlighter + kSidebarStart + "</div>" + kContentStart + kFlowsHeading);
    ASSERT_GE(page.size(), kTail.size());
    EXPECT_EQ(page.substr(page.size() - kTail.size()), kTail);
    EXPECT_EQ(page.find('\r'), std::string::npos);
}

TEST(BuildHtmlPage, StyleSheetHoldsTheFortyOneRulesInOrder) {
    const std::vector<Rule> rules = parse_rules(style_sheet(build_html_page(MuleProject{})));
    std::vector<std::string> selectors;
    for (const Rule& rule : rules) selectors.push_back(rule.selector);
    const std::vector<std::string> expected = {
        "body", "html", ".sidebar", ".sidebar h2", ".sidebar a", ".sidebar a:hover", ".sidebar-search",
        ".sidebar-search::placeholder", ".content", ".flow-card", ".flow-summary", ".flow-summary:hover",
        ".flow-summary::-webkit-details-marker", ".flow-summary::before", ".flow-card[open] .flow-summary::before",
        ".flow-content", ".flow-card:hover", ".flow-title", ".section-header", ".badge-row", ".badge", ".badge-flow",
        ".badge-trigger", ".badge-http", ".badge-scheduler", ".badge-queue", ".badge-subflow", ".badge-meta", ".step",
        ".step:hover", ".dw-block", ".dw-block::before", ".code-wrapper", ".copy-btn", ".copy-btn:hover", "pre",
        "code", ".config-card", "h1", ".sidebar-search:focus", ".search-hint"};
    ASSERT_EQ(selectors, expected);

    for (const Rule& rule : rules) {
        const bool moves = rule.selector == ".sidebar a" || rule.selector == ".flow-card" ||
                           rule.selector == ".flow-summary" || rule.selector == ".flow-summary::before" ||
                           rule.selector == ".step" || rule.selector == ".copy-btn";
        const bool has_transition = std::find(rule.declarations.begin(), rule.declarations.end(),
                                              "transition:0.2s ease") != rule.declarations.end();
        EXPECT_EQ(has_transition, moves) << rule.selector;
    }
    const std::vector<std::string>& search = rules[6].declarations;
    EXPECT_EQ(search.front(), "border:none");
    EXPECT_EQ(search.back(), "border:1px solid rgba(255,255,255,0.08)");
    EXPECT_EQ(rules[13].declarations.front(), "content:'\xE2\x96\xB6'");
    EXPECT_EQ(rules[28].declarations,
              (std::vector<std::string>{"padding:12px 16px", "margin:12px 0", "background:rgba(255,255,255,0.03)",
                                        "border-left:3px solid #3b82f6", "border-radius:10px", "line-height:1.7",
                                        "white-space:pre-wrap", "font-size:14px", "overflow:hidden",
                                        "transition:0.2s ease"}));
}

TEST(BuildHtmlPage, WritesSidebarConfigurationsAndCardsInModelOrder) {
    MuleProject project;
    project.configs = {
        MuleConfig{"config", "db", {}},
        MuleConfig{"listener-config", "a<b & \"c\"", {"host = x<y", "path = \"/&\""}},
    };
    project.flows = {
        MuleFlow{"a<b & \"c\"", "flow", "a.xml", "HTTP Listener", {"Step 1: Call reusable flow 'twin'"}, {"twin"}},
        MuleFlow{"twin", "flow", "a.xml", "Internal Flow", {}, {}},
        MuleFlow{"twin", "sub-flow", "b.xml", "Internal Flow", {}, {}},
        MuleFlow{"", "flow", "c.xml", "Internal Flow", {}, {}},
    };
    std::string cards;
    for (const MuleFlow& flow : project.flows) render_flow_card(flow, cards);

    EXPECT_EQ(page_body(build_html_page(project)),
              kHighlighter + kSidebarStart +
                  "<a href=\"#a&lt;b &amp; &quot;c&quot;\">a&lt;b &amp; &quot;c&quot;</a>"
                  "<a href=\"#twin\">twin</a><a href=\"#twin\">twin</a><a href=\"#\"></a></div>" +
                  kContentStart +
                  "\n\t<div class=\"config-card\">\n\n\t<h2>db (config)</h2>\n\t</div>"
                  "\n\t<div class=\"config-card\">\n\n\t<h2>a&lt;b &amp; &quot;c&quot; (listener-config)</h2>\n\t"
                  "<div>host = x&lt;y</div><div>path = &quot;/&amp;&quot;</div></div>" +
                  kFlowsHeading + cards);
}

}  // namespace
}  // namespace tarnwick
