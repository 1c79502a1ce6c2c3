/*
 * Tests for describe_steps, which turns the content of a flow element into indented description
 * lines and collects the names of the flows it references, and for clean_expression. Each test
 * passes a body of XML through describe(), which wraps it in one flow root, parses it, and runs
 * describe_steps on that root with a fresh StepContext. The expected lines show the layout rules:
 * two spaces per nesting level, and "Step N" only on operations, never on scopes or routers.
 */
#include "reader/step_describer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/script_steps.h"
#include "reader/xml_document.h"

namespace tarnwick {
namespace {

using Lines = std::vector<std::string>;

// Binds every prefix the fixtures use. The describer goes by the prefix as written, not the URI:
// b:job is a generic connector rather than a batch job, and x:request is not an HTTP request.
const char* const kNamespaces =
    " xmlns:http=\"urn:http\" xmlns:ee=\"urn:ee\" xmlns:batch=\"urn:batch\" xmlns:b=\"urn:b\""
    " xmlns:doc=\"urn:doc\" xmlns:db=\"urn:db\" xmlns:validation=\"urn:v\" xmlns:x=\"urn:x\"";

// The context's step lines and dependency names, copied out after describing.
struct Described {
    Lines steps;
    Lines dependencies;
};

// Describes the content of a flow element written as `body`.
Described describe(const std::string& body) {
    // The document's first child is the flow root, so describe_steps sees the body's nodes as that
    // root's content.
    Result<XmlDocument> parsed = XmlDocument::parse("<flow" + std::string(kNamespaces) + ">" + body + "</flow>");
    // On a fixture that fails to parse, the test records a failure and returns empty vectors, so
    // later comparisons fail instead of reading a missing value.
    if (!parsed.ok()) {
        ADD_FAILURE() << "fixture does not parse: " << body;
        return {};
    }
    // A new context per call, so every case starts at Step 1 with no dependencies.
    const ScriptResources resources;
    StepContext context(resources);
    describe_steps(parsed.value().document().first_child(), context);
    return Described{context.steps, context.dependencies.names};
}

// The choice, its branches and the error handler take no number but push their children in one
// level. The #[...] wrapper is stripped from the when expression, and an on-error-propagate with
// no type shows [ANY].
TEST(StepDescriber, WorkedExample) {
    Described d = describe(
        "<http:listener path=\"/orders\"/><logger/>"
        "<choice><when expression=\"#[payload.ok]\"><flow-ref name=\"process\"/></when>"
        "<otherwise><raise-error/></otherwise></choice>"
        "<error-handler><on-error-propagate><logger/></on-error-propagate></error-handler>");
    // Numbering runs through the branches and the handler: 1, 2, then 3 and 4 inside the choice,
    // then 5 inside the handler.
    EXPECT_EQ(d.steps, (Lines{
                           "Step 1: Receive HTTP request on endpoint /orders",
                           "Step 2: Log data for debugging",
                           "Evaluate condition and decide execution path",
                           "  WHEN payload.ok",
                           "    Step 3: Call reusable flow 'process'",
                           "  OTHERWISE",
                           "    Step 4: Raise custom application error",
                           "Start error handler scope",
                           "  Handle error and propagate exception [ANY]",
                           "    Step 5: Log data for debugging",
                       }));
    EXPECT_EQ(d.dependencies, Lines{"process"});
}

// Each element stands alone. A missing attribute falls back to a default (batch-job, var, unknown,
// GET, /, payload), but an attribute present and empty is kept empty, so method="" leaves two
// spaces. Matching is case sensitive, so Try becomes a connector with an empty operation. The
// on-error-continue type and the variableName are shown raw, while when expressions and values are
// cleaned.
TEST(StepDescriber, TableRowsAndTheirDefaults) {
    const struct {
        const char* element;
        const char* line;
    } cases[] = {
        {"<try/>", "Start TRY scope"},
        {"<when/>", "WHEN condition"},
        {"<when expression=\"#[attributes.queryParams.id != null]\"/>", "WHEN attributes.queryParams.id != null"},
        {"<when expression=\"#[[1, 2]]\"/>", "WHEN [1, 2"},
        {"<async/>", "Execute operations asynchronously"},
        {"<foreach/>", "Iterate through collection items"},
        {"<parallel-foreach/>", "Iterate through collection items"},
        {"<batch:job name=\"nightly\"/>", "Start batch job 'nightly'"},
        {"<batch:job/>", "Start batch job 'batch-job'"},
        {"<scheduler frequency=\"1000\"/>", "Trigger flow every 1000 milliseconds"},
        {"<scatter-gather/>", "Execute routes in parallel"},
        {"<until-successful/>", "Retry operation until successful"},
        {"<on-error-continue type=\"#[X]\"/>", "Handle error and continue execution [#[X]]"},
        {"<set-payload/>", "Step 1: Assign payload using payload"},
        {"<set-payload value=\"#[payload.a]\"/>", "Step 1: Assign payload using payload.a"},
        {"<ee:set-payload value=\"x\"/>", "Step 1: Assign payload using x"},
        {"<set-variable/>", "Step 1: Create or update variable 'var' using value unknown"},
        {"<set-variable variableName=\"#[v]\" value=\"#[1]\"/>",
         "Step 1: Create or update variable '#[v]' using value 1"},
        {"<remove-variable/>", "Step 1: Remove variable 'var'"},
        {"<http:request/>", "Step 1: Call external HTTP API using GET method"},
        {"<http:request method=\"\"/>", "Step 1: Call external HTTP API using  method"},
        {"<http:listener/>", "Step 1: Receive HTTP request on endpoint /"},
        {"<validation:is-true/>", "Step 1: Validate boolean condition"},
        {"<validation:not-null/>", "Step 1: Validate value is not null"},
        {"<flow-ref doc:name=\"only a prefixed name\"/>", "Step 1: Call reusable flow 'unknown'"},
        {"<flow-ref name=\"\"/>", "Step 1: Call reusable flow ''"},
        // A key with a colon needs that prefix as written.
        {"<b:job/>", "Step 1: Use 'b' connector to perform 'job' operation"},
        {"<x:request/>", "Step 1: Use 'x' connector to perform 'request' operation"},
        {"<foo/>", "Step 1: Use 'foo' connector to perform '' operation"},
        {"<Try/>", "Step 1: Use 'Try' connector to perform '' operation"},
    };
    for (const auto& c : cases) {
        // Labels any failure with the element that caused it.
        SCOPED_TRACE(c.element);
        EXPECT_EQ(describe(c.element).steps, Lines{c.line});
    }
}

// Text, comments, processing instructions and CDATA give no line and use no number. The count
// carries across levels: Step 2 sits three levels deep and Step 3 returns to the top. A child of a
// numbered request is itself numbered.
TEST(StepDescriber, NumbersRunThroughAllLevelsAndSkipNonElements) {
    Described d = describe(
        "text<!-- c --><?pi x?><![CDATA[cdata]]>"
        "<try><logger/><foreach><async><logger/></async></foreach></try>"
        "<http:request method=\"POST\"><http:headers/></http:request>"
        "<logger/>");
    EXPECT_EQ(d.steps, (Lines{
                           "Start TRY scope",
                           "  Step 1: Log data for debugging",
                           "  Iterate through collection items",
                           "    Execute operations asynchronously",
                           "      Step 2: Log data for debugging",
                           "Step 3: Call external HTTP API using POST method",
                           "  Step 4: Use 'http' connector to perform 'headers' operation",
                           "Step 5: Log data for debugging",
                       }));
}

// Neither the scheduler's nor the transform's children produce lines. The scheduler reads only its
// own frequency attribute, so it shows unknown even though the nested fixed-frequency has 5. The
// transform puts the set-payload text after a blank line.
TEST(StepDescriber, SchedulerAndTransformContentGivesNoLines) {
    Described d = describe(
        "<scheduler><scheduling-strategy><fixed-frequency frequency=\"5\"/></scheduling-strategy></scheduler>"
        "<ee:transform><ee:message><ee:set-payload>%dw 2.0</ee:set-payload></ee:message></ee:transform>"
        "<logger/>");
    ASSERT_EQ(d.steps.size(), 3u);
    EXPECT_EQ(d.steps[0], "Trigger flow every unknown milliseconds");
    EXPECT_EQ(d.steps[1], "Step 1: Transform Payload using DataWeave\n\nDataWeave Script:\n%dw 2.0");
    EXPECT_EQ(d.steps[2], "Step 2: Log data for debugging");
}

// Seven lines come out: flow-ref b (Step 1), choice, when, flow-ref a (Step 2), flow-ref b (Step
// 3), and two more flow-refs (Steps 4 and 5). The repeated b is listed once, and the missing and
// empty names give "unknown" and "" as separate entries.
TEST(StepDescriber, DependenciesAreDistinctInFirstReferenceOrder) {
    Described d = describe(
        "<flow-ref name=\"b\"/><choice><when><flow-ref name=\"a\"/></when></choice>"
        "<flow-ref name=\"b\"/><flow-ref/><flow-ref name=\"\"/>");
    EXPECT_EQ(d.steps.size(), 7u);
    EXPECT_EQ(d.steps[4], "Step 3: Call reusable flow 'b'");
    EXPECT_EQ(d.dependencies, (Lines{"b", "a", "unknown", ""}));
}

// Three tries put six spaces before the first line only. The configuration lines after it start at
// column zero, and doc:name is listed without its prefix.
TEST(StepDescriber, MultiLineDescriptionsKeepLaterLinesUnindented) {
    Described d = describe("<try><try><try><db:bulk-insert config-ref=\"Db\" doc:name=\"Bulk\"/></try></try></try>");
    ASSERT_EQ(d.steps.size(), 4u);
    EXPECT_EQ(d.steps[3],
              "      Step 1: Use 'db' connector to perform 'bulk-insert' operation\n"
              "Configuration:\n- config-ref = Db\n- name = Bulk\n");
}

// Whitespace and a comment alone give no steps and no dependencies.
TEST(StepDescriber, EmptyFlowGivesNothing) {
    Described d = describe("  <!-- nothing here -->  ");
    EXPECT_TRUE(d.steps.empty());
    EXPECT_TRUE(d.dependencies.empty());
}

// Every "#[" is removed in one pass, then every "]". So "##[[x" loses only the "#[" in its middle
// and becomes "#[x", and a "[" without "#" before it stays.
TEST(CleanExpression, RemovesOpenersThenClosers) {
    EXPECT_EQ(clean_expression("#[payload]"), "payload");
    EXPECT_EQ(clean_expression("#[[1, 2]]"), "[1, 2");
    EXPECT_EQ(clean_expression("a[0] #[#[x]]"), "a[0 x");
    EXPECT_EQ(clean_expression("##[[x"), "#[x");
    EXPECT_EQ(clean_expression("plain text"), "plain text");
}

}  // namespace
}  // namespace tarnwick
