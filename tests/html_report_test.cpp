#include "doc_generator/html_report.h"

#include <gtest/gtest.h>

#include <string>

#include "doc_generator/escaping.h"
#include "doc_generator/html_flow_cards.h"
#include "doc_generator/html_page_texts.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::expect_golden;
using tarnwick::testing::filled;
using tarnwick::testing::joined;

// A small project that brings every text of the page into it once: a
// configuration with and one without attributes, a flow with keyword badges,
// dependencies, linked references (one to a name with an apostrophe and a
// trailing blank) and both kinds of code block (one whose comment names its
// marker), and two bare sub-flows.
MuleProject golden_project() {
    MuleProject project;
    project.configs = {
        MuleConfig{"listener-config", "api-config", {"name = api-config", "host = 0.0.0.0"}},
        MuleConfig{"configuration-properties", "Unnamed", {}},
    };
    project.flows = {
        MuleFlow{"orders-api",
                 "flow",
                 "orders.xml",
                 "HTTP Listener",
                 {"Step 1: Receive HTTP request on endpoint /orders",
                  "Step 2: Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw 2.0\n"
                  "// DataWeave Script: maps the order\n---\npayload",
                  "Evaluate condition and decide execution path", "  WHEN payload.ok",
                  "    Step 3: Call reusable flow 'store-order'", "Start error handler scope",
                  "  Handle error and propagate exception [ANY]",
                  "    Step 4: Execute groovy script logic\n\nScript Content:\nlog.info(\"a < b\")",
                  "Step 5: Call reusable flow 'it's '"},
                 {"store-order", "it's "}},
        MuleFlow{"store-order", "sub-flow", "orders.xml", "Internal Flow", {}, {}},
        MuleFlow{"it's ", "sub-flow", "orders.xml", "Internal Flow", {}, {}},
    };
    return project;
}

// The page as a whole, every fixed text included, is kept once, in the
// golden file.
TEST(BuildHtmlPage, WritesThePageOfTheGoldenFile) {
    expect_golden("report_page.html", build_html_page(golden_project()));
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

    // The page of an empty project is the frame: the filling goes at the
    // end of the sidebar, of the configurations and of the flows.
    const std::string frame = build_html_page(MuleProject{});
    const std::string empty_middle =
        joined({kSidebarStart, kSidebarEnd, kContentStart, kConfigurationsHeading, kFlowsHeading});
    const std::size_t middle = frame.find(empty_middle);
    ASSERT_NE(middle, std::string::npos);
    ASSERT_EQ(frame.find(empty_middle, middle + 1), std::string::npos);

    const std::string name = "a&lt;b &amp; &quot;c&quot;";
    const std::string filled_middle = joined({
        kSidebarStart,
        filled(kSidebarLink, {"a&lt;b%20&amp;%20&quot;c&quot;", name}),
        filled(kSidebarLink, {"twin", "twin"}),
        filled(kSidebarLink, {"twin", "twin"}),
        filled(kSidebarLink, {"", ""}),
        kSidebarEnd,
        kContentStart,
        kConfigurationsHeading,
        filled(kConfigCardStart, {"db", "config"}),
        kConfigCardEnd,
        filled(kConfigCardStart, {name, "listener-config"}),
        filled(kConfigAttribute, {"host = x&lt;y"}),
        filled(kConfigAttribute, {"path = &quot;/&amp;&quot;"}),
        kConfigCardEnd,
        kFlowsHeading,
        cards,
    });
    EXPECT_EQ(build_html_page(project),
              frame.substr(0, middle) + filled_middle + frame.substr(middle + empty_middle.size()));
}

// The sidebar link's target has the white space percent-encoded that
// browsers would drop from it; its text and the card's id keep it.
TEST(BuildHtmlPage, SidebarTargetsKeepTheirWhiteSpaceEncoded) {
    const struct {
        std::string name;
        std::string link;
        std::string id;
    } cases[] = {
        {"orders ", "<a href=\"#orders%20\">orders </a>", "id=\"orders \""},
        {" lead", "<a href=\"#%20lead\"> lead</a>", "id=\" lead\""},
        {"tab\tname", "<a href=\"#tab%09name\">tab\tname</a>", "id=\"tab\tname\""},
        {"a\nb\fc\rd", "<a href=\"#a%0Ab%0Cc%0Dd\">a\nb\fc\rd</a>", "id=\"a\nb\fc\rd\""},
        {"a<b \"c\"", "<a href=\"#a&lt;b%20&quot;c&quot;\">a&lt;b &quot;c&quot;</a>", "id=\"a&lt;b &quot;c&quot;\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MuleProject project;
        project.flows = {MuleFlow{c.name, "flow", "a.xml", "Internal Flow", {}, {}}};
        const std::string page = build_html_page(project);
        EXPECT_NE(page.find(joined({kSidebarStart, c.link, kSidebarEnd})), std::string::npos) << c.link;
        EXPECT_NE(page.find("<details class=\"flow-card\" " + c.id + " open>"), std::string::npos) << c.id;
    }
}

}  // namespace
}  // namespace tarnwick
