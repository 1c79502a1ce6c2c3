// Writes the HTML report (or, with --markdown, the Markdown document) of a
// small in-code project that holds the cases the real-client checks look at:
// special characters (and, in the report, white space) in names, equal names,
// an empty name, code blocks of both kinds (one with a long line, and a
// comment that names its marker), flow references and nested scopes.
//
//   html_sample [--markdown] OUTPUT_PATH
#include <cstring>
#include <filesystem>
#include <string>

#include "doc_generator/html_report.h"
#include "doc_generator/markdown_document.h"
#include "platform/file_system.h"
#include "model/mule_model.h"

namespace {

using tarnwick::MuleConfig;
using tarnwick::MuleFlow;
using tarnwick::MuleProject;

MuleProject sample_project() {
    MuleProject project;
    project.configs = {
        MuleConfig{"listener-config", "HTTP_Listener_config", {"name = HTTP_Listener_config", "basePath = /api"}},
        MuleConfig{"config", "db", {}},
        MuleConfig{"config", "Query <&\"> config", {"sql = SELECT * FROM t WHERE a < 3 & b > \"x\""}},
    };
    project.flows = {
        MuleFlow{"orders-api",
                 "flow",
                 "orders.xml",
                 "HTTP Listener",
                 {
                     "Step 1: Set variable 'orderId'",
                     "Step 2: Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw 2.0\n"
                     "output application/json\n// DataWeave Script: maps the order\n---\n"
                     "{ ok: payload.a < payload.b && payload.c > 0, note: \"" +
                         std::string(300, 'x') + "\" }",
                     "Step 3: Call reusable flow 'validate-order'",
                     "Start TRY scope",
                     "  Step 4: Call reusable flow 'a<b & \"c\"'",
                     "  Step 5: Call reusable flow 'it's'",
                     "Start error handler scope",
                     "  Step 6: Log message: failed",
                 },
                 {"validate-order", "a<b & \"c\"", "it's"}},
        MuleFlow{"validate-order",
                 "sub-flow",
                 "orders.xml",
                 "Internal Flow",
                 {"Step 1: Execute Groovy script\n\nScript Content:\nif (total < 10 && \"x\" != null) { return 'ok' }"},
                 {}},
        MuleFlow{"a<b & \"c\"", "flow", "names.xml", "Scheduler", {"Trigger flow every 1000 milliseconds"}, {}},
        MuleFlow{"it's", "sub-flow", "names.xml", "Internal Flow", {"Step 1: Log message: it"}, {}},
        MuleFlow{
            "notify", "flow", "notify.xml", "JMS Listener", {"Step 1: Call external HTTP API using POST method"}, {}},
        MuleFlow{"twin", "flow", "a.xml", "Internal Flow", {"Step 1: Select from database"}, {}},
        MuleFlow{"twin", "flow", "b.xml", "Kafka Consumer", {"Step 1: Insert into database"}, {}},
        MuleFlow{"", "flow", "empty.xml", "Amazon SQS", {}, {}},
    };
    return project;
}

// For the report only: flows whose names hold white space that browsers drop
// from a link's target, each referenced from the first flow, as its steps 7
// to 9.
void add_white_space_names(MuleProject& project) {
    int number = 7;
    for (const char* name : {"orders ", "tab\tname", "new\nline"}) {
        MuleFlow& first = project.flows.front();
        first.steps.push_back("Step " + std::to_string(number++) + ": Call reusable flow '" + name + "'");
        first.dependencies.push_back(name);
        project.flows.push_back(MuleFlow{name, "flow", "blank.xml", "Internal Flow", {"Step 1: Log message"}, {}});
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool markdown = argc == 3 && std::strcmp(argv[1], "--markdown") == 0;
    if (argc != (markdown ? 3 : 2)) return 2;
    MuleProject project = sample_project();
    if (!markdown) add_white_space_names(project);
    const std::string text = markdown ? tarnwick::build_markdown(project) : tarnwick::build_html_page(project);
    const std::filesystem::path path(argv[argc - 1]);
    const tarnwick::Result<tarnwick::Folder> folder =
        tarnwick::Folder::open(path.has_parent_path() ? path.parent_path().string() : ".");
    return folder && tarnwick::write_whole_file(folder.value(), path.filename().string(), text).ok() ? 0 : 1;
}
