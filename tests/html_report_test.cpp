#include "doc_generator/html_report.h"

#include <gtest/gtest.h>

#include <string>

#include "doc_generator/html_flow_cards.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::expect_golden;
using tarnwick::testing::filled;
using tarnwick::testing::joined;

// A small project that brings every text of the page into it once: a
// configuration with and one without attributes, a flow with keyword badges,
// a dependency, a linked reference and both kinds of code block, and a bare
// sub-flow.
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
                  "Step 2: Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw 2.0\n---\npayload",
                  "Evaluate condition and decide execution path", "  WHEN payload.ok",
                  "    Step 3: Call reusable flow 'store-order'", "Start error handler scope",
                  "  Handle error and propagate exception [ANY]",
                  "    Step 4: Execute groovy script logic\n\nScript Content:\nlog.info(\"a < b\")"},
                 {"store-order"}},
        MuleFlow{"store-order", "sub-flow", "orders.xml", "Internal Flow", {}, {}},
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
        filled(kSidebarLink, {name, name}),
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

}  // namespace
}  // namespace tarnwick
