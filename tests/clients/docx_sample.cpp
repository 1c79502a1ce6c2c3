// Writes a DOCX document of a rich model, built here in code, to the path on
// the command line, for the checks with real clients: configurations with and
// without attributes, flows and sub-flows with dependencies, a DataWeave
// transform with a multi-line script whose comment names the script marker, a
// script step whose lines are kept apart, special characters and a control
// character that came from a script file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "doc_generator/docx/docx_container.h"
#include "doc_generator/docx/docx_content.h"
#include "doc_generator/docx/docx_parts.h"
#include "platform/file_system.h"

namespace {

tarnwick::MuleProject sample_project() {
    using tarnwick::MuleConfig;
    using tarnwick::MuleFlow;
    tarnwick::MuleProject project;
    project.configs.push_back(MuleConfig{"listener-config",
                                         "HTTP_Listener_config",
                                         {"name = HTTP_Listener_config", "basePath = /api"}});
    project.configs.push_back(MuleConfig{"config",
                                         "Database_Config",
                                         {"name = Database_Config", "url = jdbc:db?a=1&b=<2>"}});
    project.configs.push_back(MuleConfig{"global-property", "Unnamed", {}});

    MuleFlow orders;
    orders.name = "orders-api";
    orders.flow_type = "flow";
    orders.file_name = "orders.xml";
    orders.trigger = "HTTP Listener";
    orders.steps = {
        "Step 1: Logger: Received order",
        "Step 2: Transform Message\n\nDataWeave Script:\n"
        "%dw 2.0\noutput application/json\n// DataWeave Script: maps the order\n---\n{\n\tid: payload.orderId,\n"
        "\ttotal: payload.amount * 2\n}",
        "Choice",
        "  Step 3: Call reusable flow 'process-order'",
        "  Step 4: Execute Script\n\nScript Content:\nvar x = 1;\x01 done",
        "Step 5: Call reusable flow 'notify'",
    };
    orders.dependencies = {"process-order", "notify"};
    project.flows.push_back(orders);

    MuleFlow process;
    process.name = "process-order";
    process.flow_type = "sub-flow";
    process.file_name = "orders.xml";
    process.trigger = "Internal Flow";
    process.steps = {
        "Step 1: Set Variable: status = \"NEW\" & 'open'",
        "Step 2: Transform Message\n\nDataWeave Script:\n%dw 2.0\r\noutput application/xml\r\n---\r\n"
        "order: {\x02 status: vars.status }",
    };
    project.flows.push_back(process);

    MuleFlow notify;
    notify.name = "notify";
    notify.flow_type = "flow";
    notify.file_name = "notify.xml";
    notify.trigger = "Scheduler";
    project.flows.push_back(notify);
    return project;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    tarnwick::DocxParts parts = tarnwick::build_docx_parts(tarnwick::build_docx_document(sample_project()));
    const std::filesystem::path path(argv[1]);
    const tarnwick::Result<tarnwick::Folder> folder =
        tarnwick::Folder::open(path.has_parent_path() ? path.parent_path().string() : ".");
    if (!folder) {
        std::fprintf(stderr, "%s\n", folder.error().c_str());
        return 1;
    }
    tarnwick::Result<tarnwick::OutputFile> file =
        tarnwick::OutputFile::create(folder.value(), path.filename().string());
    if (!file) {
        std::fprintf(stderr, "%s\n", file.error().c_str());
        return 1;
    }
    tarnwick::Status packed = tarnwick::pack_docx(std::move(parts), std::move(file.value()));
    if (!packed) std::fprintf(stderr, "%s\n", packed.error().c_str());
    return packed ? 0 : 1;
}
