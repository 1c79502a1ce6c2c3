// Writes the HTML report (or, with --markdown, the Markdown document) of a
// small in-code project that holds the cases the real-client checks look at:
// special characters (and, in the report, white space) in names, equal names,
// an empty name, code blocks of both kinds (one with a long line, and a
// comment that names its marker), flow references and nested scopes. With
// --long, the report of a project of several hundred flows of unequal sizes
// instead, each linking to a far one, for the jumps to far cards.
//
//   html_sample [--markdown | --long] OUTPUT_PATH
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

// Flow `i` of `count` is named "flow-" and its number (three digits), has
// from 1 to 23 steps, some with text long enough to wrap, some with code, and
// its first step calls a flow far from it.
MuleProject long_project(int count) {
    MuleProject project;
    const auto name = [](int i) {
        std::string number = std::to_string(i);
        return "flow-" + std::string(3 - number.size(), '0') + number;
    };
    for (int i = 0; i < count; i++) {
        MuleFlow flow{name(i),
                      i % 5 == 0 ? "sub-flow" : "flow",
                      "flows-" + std::to_string(i % 7) + ".xml",
                      i % 3 == 0 ? "HTTP Listener" : "Internal Flow",
                      {},
                      {}};
        const std::string called = name((i * 37 + count / 2) % count);
        flow.steps.push_back("Step 1: Call reusable flow '" + called + "'");
        flow.dependencies.push_back(called);
        const int steps = 1 + (i * 7) % 23;
        for (int k = 2; k <= steps; k++) {
            std::string step = "Step " + std::to_string(k) + ": ";
            if (k % 6 == 0) {
                step +=
                    "Transform data using DataWeave mapping\n\nDataWeave Script:\n%dw 2.0\noutput application/json\n---\n"
                    "{ id: payload.id, total: payload.lines reduce ($$ + $.amount) }";
            } else if (k % 4 == 0) {
                step += "Log message:";
                for (int word = 0; word < 8 + (i * k) % 90; word++) step += " word" + std::to_string(word);
            } else {
                step += "Set variable 'v" + std::to_string(k) + "'";
            }
            flow.steps.push_back(std::move(step));
        }
        project.flows.push_back(std::move(flow));
    }
    return project;
}

}  // namespace

int main(int argc, char** argv) {
    const bool markdown = argc == 3 && std::strcmp(argv[1], "--markdown") == 0;
    const bool long_page = argc == 3 && std::strcmp(argv[1], "--long") == 0;
    if (argc != (markdown || long_page ? 3 : 2)) return 2;
    MuleProject project = long_page ? long_project(400) : sample_project();
    if (!markdown && !long_page) add_white_space_names(project);
    const std::string text = markdown ? tarnwick::build_markdown(project) : tarnwick::build_html_page(project);
    const std::filesystem::path path(argv[argc - 1]);
    const tarnwick::Result<tarnwick::Folder> folder =
        tarnwick::Folder::open(path.has_parent_path() ? path.parent_path().string() : ".");
    return folder && tarnwick::write_whole_file(folder.value(), path.filename().string(), text).ok() ? 0 : 1;
}
