#include "doc_generator/docx/docx_content.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/text_utils.h"

namespace tarnwick {

namespace {

constexpr unsigned kTitleSize = 40;
constexpr unsigned kHeading1Size = 36;
constexpr unsigned kStepSize = 24;
constexpr unsigned kAttributeSize = 22;
constexpr unsigned kCodeSize = 20;
constexpr std::string_view kCodeFont = "Consolas";
constexpr std::string_view kSeparator = "--------------------------------------------------";
constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022
constexpr std::string_view kScriptHeading = "DataWeave Script";
constexpr std::string_view kTabReplacement = "    ";

DocxRun sized_run(std::string_view text, std::optional<unsigned> size, bool bold) {
    DocxRun run;
    run.size = size;
    run.bold = bold;
    add_text(run, text);
    return run;
}

void add_text_paragraph(DocxDocument& document, std::optional<std::string> style_id,
                        std::optional<int> outline_level, DocxRun run) {
    DocxParagraph paragraph = new_paragraph(document);
    paragraph.style_id = std::move(style_id);
    paragraph.outline_level = outline_level;
    paragraph.runs.push_back(std::move(run));
    add_paragraph(document, std::move(paragraph));
}

void add_plain(DocxDocument& document, std::string_view text,
               std::optional<unsigned> size = std::nullopt) {
    add_text_paragraph(document, std::nullopt, std::nullopt, sized_run(text, size, false));
}

void add_heading1(DocxDocument& document, std::string_view text) {
    add_text_paragraph(document, "Heading1", 0, sized_run(text, kHeading1Size, true));
}

void add_heading(DocxDocument& document, const char* style_id, std::string_view text) {
    add_text_paragraph(document, style_id, std::nullopt, sized_run(text, std::nullopt, true));
}

void add_separator(DocxDocument& document) { add_plain(document, kSeparator); }

// The code paragraph: one "Consolas" run and one break run per script line.
void add_code_paragraph(DocxDocument& document, std::string_view script) {
    std::string code(trim_white_space(script));
    std::string expanded;
    expanded.reserve(code.size());
    for (char c : code) {
        if (c == '\t') {
            expanded += kTabReplacement;
        } else {
            expanded.push_back(c);
        }
    }
    DocxParagraph paragraph = new_paragraph(document);
    std::string_view rest = expanded;
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        DocxRun text_run;
        text_run.size = kCodeSize;
        set_ascii_font(text_run, kCodeFont);
        add_text(text_run, line);
        paragraph.runs.push_back(std::move(text_run));
        DocxRun break_run;
        add_break(break_run);
        paragraph.runs.push_back(std::move(break_run));
        if (feed == std::string_view::npos) break;
        rest.remove_prefix(feed + 1);
    }
    add_paragraph(document, std::move(paragraph));
}

void add_step(DocxDocument& document, std::string_view step) {
    const std::size_t first = step.find(kDataWeaveMarker);
    if (first == std::string_view::npos) {
        add_plain(document, step, kStepSize);
        return;
    }
    std::string_view script = step.substr(first + kDataWeaveMarker.size());
    script = script.substr(0, script.find(kDataWeaveMarker));
    add_plain(document, step.substr(0, first), kStepSize);
    add_heading(document, "Heading3", kScriptHeading);
    add_code_paragraph(document, script);
}

std::string join_dependencies(const std::vector<std::string>& dependencies) {
    if (dependencies.empty()) return "No dependencies";
    std::string text;
    for (const std::string& dependency : dependencies) {
        if (!text.empty()) text += ", ";
        text += dependency;
    }
    return text;
}

void add_flow_section(DocxDocument& document, const MuleFlow& flow) {
    add_paragraph(document, new_paragraph(document));  // spacer
    add_heading1(document, flow.flow_type + ": " + flow.name + " | File: " + flow.file_name);
    if (!flow.dependencies.empty()) {
        add_heading(document, "Heading2", "Dependencies");
        for (const std::string& dependency : flow.dependencies) {
            add_plain(document, std::string(kBullet) + " " + dependency);
        }
    }
    add_heading(document, "Heading2", "Flow Steps");
    for (const std::string& step : flow.steps) add_step(document, step);
    add_separator(document);
}

}  // namespace

DocxDocument build_docx_document(const MuleProject& project) {
    DocxDocument document;
    add_text_paragraph(document, "Title", std::nullopt,
                       sized_run("Mule Application Documentation", kTitleSize, true));
    std::string count = "Total flows: ";
    count += std::to_string(project.flows.size());
    add_plain(document, count);

    add_heading1(document, "Global Configurations");
    for (const MuleConfig& config : project.configs) {
        add_heading(document, "Heading2", config.name + " (" + config.config_type + ")");
        for (const std::string& attribute : config.attributes) {
            add_plain(document, "    " + std::string(kBullet) + " " + attribute, kAttributeSize);
        }
    }
    add_separator(document);

    add_heading1(document, "Flow Dependency Graph");
    for (const MuleFlow& flow : project.flows) {
        add_plain(document,
                  flow.name + " [" + flow.file_name + "] -> " + join_dependencies(flow.dependencies));
    }
    add_separator(document);

    for (const MuleFlow& flow : project.flows) add_flow_section(document, flow);
    return document;
}

}  // namespace tarnwick
