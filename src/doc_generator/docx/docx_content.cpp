#include "doc_generator/docx/docx_content.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc_generator/escaping.h"
#include "platform/large_buffers.h"
#include "base/text_utils.h"

namespace tarnwick {

namespace {

constexpr std::uint16_t kTitleSize = 40;
constexpr std::uint16_t kHeading1Size = 36;
constexpr std::uint16_t kStepSize = 24;
constexpr std::uint16_t kAttributeSize = 22;
constexpr std::uint16_t kCodeSize = 20;
constexpr std::string_view kCodeFont = "Consolas";
constexpr std::string_view kSeparator = "--------------------------------------------------";
constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022
constexpr std::string_view kScriptHeading = "DataWeave Script";

// The document under construction, with the code font converted once.
struct Builder {
    DocxDocument document;
    std::optional<DocxText> code_font;
};

// A paragraph holding one run of the concatenated `pieces`; every piece after
// the first begins with, or follows a piece ending in, an ASCII byte.
void add_text_paragraph(Builder& builder, std::optional<std::string_view> style_id,
                        std::optional<std::uint8_t> outline_level, std::optional<std::uint16_t> size, bool bold,
                        std::initializer_list<std::string_view> pieces) {
    DocxDocument& document = builder.document;
    DocxParagraph paragraph = new_paragraph(document);
    paragraph.style_id = style_id;
    paragraph.outline_level = outline_level;
    DocxRun& run = add_run(document, paragraph);
    run.size = size;
    run.bold = bold;
    bool first = true;
    for (std::string_view piece : pieces) {
        if (first) {
            add_text(document, run, piece);
            first = false;
        } else {
            extend_text(document, run, piece);
        }
    }
    add_paragraph(document, std::move(paragraph));
}

void add_plain(Builder& builder, std::initializer_list<std::string_view> pieces,
               std::optional<std::uint16_t> size = std::nullopt) {
    add_text_paragraph(builder, std::nullopt, std::nullopt, size, false, pieces);
}

void add_heading1(Builder& builder, std::initializer_list<std::string_view> pieces) {
    add_text_paragraph(builder, "Heading1", 0, kHeading1Size, true, pieces);
}

void add_heading(Builder& builder, std::string_view style_id, std::initializer_list<std::string_view> pieces) {
    add_text_paragraph(builder, style_id, std::nullopt, std::nullopt, true, pieces);
}

void add_separator(Builder& builder) { add_plain(builder, {kSeparator}); }

// The code paragraph: one "Consolas" run and one break run per script line,
// tabs expanded to four spaces as each line is converted.
void add_code_paragraph(Builder& builder, std::string_view script) {
    DocxDocument& document = builder.document;
    DocxParagraph paragraph = new_paragraph(document);
    std::string_view rest = trim_white_space(script);
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        DocxRun& text_run = add_run(document, paragraph);
        text_run.size = kCodeSize;
        if (builder.code_font) {
            text_run.ascii_font = builder.code_font;
        } else {
            builder.code_font = set_ascii_font(document, text_run, kCodeFont);
        }
        add_code_text(document, text_run, line);
        DocxRun& break_run = add_run(document, paragraph);
        add_break(document, break_run);
        if (feed == std::string_view::npos) break;
        rest.remove_prefix(feed + 1);
    }
    add_paragraph(document, std::move(paragraph));
}

void add_step(Builder& builder, std::string_view step) {
    const std::size_t first = step.find(kDataWeaveMarker);
    if (first == std::string_view::npos) {
        add_plain(builder, {step}, kStepSize);
        return;
    }
    // The script is everything after the first marker, also a later marker
    // that the script itself holds (in a comment, say).
    const std::string_view script = step.substr(first + kDataWeaveMarker.size());
    add_plain(builder, {step.substr(0, first)}, kStepSize);
    add_heading(builder, "Heading3", {kScriptHeading});
    add_code_paragraph(builder, script);
}

void add_flow_section(Builder& builder, const MuleFlow& flow) {
    add_paragraph(builder.document, new_paragraph(builder.document));  // spacer
    add_heading1(builder, {flow.flow_type, ": ", flow.name, " | File: ", flow.file_name});
    if (!flow.dependencies.empty()) {
        add_heading(builder, "Heading2", {"Dependencies"});
        for (const std::string& dependency : flow.dependencies) {
            add_plain(builder, {kBullet, " ", dependency});
        }
    }
    add_heading(builder, "Heading2", {"Flow Steps"});
    for (const std::string& step : flow.steps) add_step(builder, step);
    add_separator(builder);
}

// The graph line "{} [{}] -> {}", the dependencies joined with ", ".
void add_graph_line(Builder& builder, const MuleFlow& flow) {
    DocxDocument& document = builder.document;
    DocxParagraph paragraph = new_paragraph(document);
    DocxRun& run = add_run(document, paragraph);
    add_text(document, run, flow.name);
    extend_text(document, run, " [");
    extend_text(document, run, flow.file_name);
    extend_text(document, run, "] -> ");
    if (flow.dependencies.empty()) {
        extend_text(document, run, "No dependencies");
    } else {
        bool first = true;
        for (const std::string& dependency : flow.dependencies) {
            if (!first) extend_text(document, run, ", ");
            extend_text(document, run, dependency);
            first = false;
        }
    }
    add_paragraph(document, std::move(paragraph));
}

// Room for the document, from the model's texts, so that its lists and its
// text buffer are allocated once: a list that outgrows its room is copied
// whole into fresh pages. The counts are exact but for the code lines and
// the breaks of other step lines, which are counted by their line feeds; the
// text has room for escaping.
void reserve_for(DocxDocument& document, const MuleProject& project) {
    std::size_t paragraphs = 8;
    std::size_t runs = 8;
    std::size_t items = 0;
    std::size_t text = 256;
    for (const MuleConfig& config : project.configs) {
        paragraphs += 1 + config.attributes.size();
        text += config.name.size() + config.config_type.size() + 4;
        for (const std::string& attribute : config.attributes) text += attribute.size() + 8;
    }
    for (const MuleFlow& flow : project.flows) {
        paragraphs += 6 + flow.dependencies.size() + flow.steps.size();
        const std::size_t names = flow.name.size() + flow.file_name.size();
        text += 2 * names + flow.flow_type.size() + 110;
        for (const std::string& dependency : flow.dependencies) text += 2 * dependency.size() + 6;
        for (const std::string& step : flow.steps) {
            text += step.size() + step.size() / 4;
            const std::size_t marker = step.find(kDataWeaveMarker);
            if (marker == std::string::npos) {
                // A break and a text item for each line feed.
                items += 2 * static_cast<std::size_t>(std::count(step.begin(), step.end(), '\n'));
                continue;
            }
            // The heading and the code paragraph, with two runs a line.
            paragraphs += 2;
            const std::string_view script = std::string_view(step).substr(marker);
            const std::size_t lines = 1 + static_cast<std::size_t>(std::count(script.begin(), script.end(), '\n'));
            runs += 1 + 2 * lines;
            text += 3 * static_cast<std::size_t>(std::count(script.begin(), script.end(), '\t'));
        }
    }
    runs += paragraphs;
    items += runs;
    reserve_large(document.paragraphs, paragraphs);
    reserve_large(document.runs, runs);
    reserve_large(document.items, items);
    reserve_large(document.text, text);
}

}  // namespace

DocxDocument build_docx_document(const MuleProject& project) {
    Builder builder;
    reserve_for(builder.document, project);
    add_text_paragraph(builder, "Title", std::nullopt, kTitleSize, true, {"Mule Application Documentation"});
    const std::string count = std::to_string(project.flows.size());
    add_plain(builder, {"Total flows: ", count});

    add_heading1(builder, {"Global Configurations"});
    for (const MuleConfig& config : project.configs) {
        add_heading(builder, "Heading2", {config.name, " (", config.config_type, ")"});
        for (const std::string& attribute : config.attributes) {
            add_plain(builder, {"    ", kBullet, " ", attribute}, kAttributeSize);
        }
    }
    add_separator(builder);

    add_heading1(builder, {"Flow Dependency Graph"});
    for (const MuleFlow& flow : project.flows) add_graph_line(builder, flow);
    add_separator(builder);

    for (const MuleFlow& flow : project.flows) add_flow_section(builder, flow);
    return std::move(builder.document);
}

}  // namespace tarnwick
