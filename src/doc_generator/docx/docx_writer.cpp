#include "doc_generator/docx/docx_writer.h"

#include <cstddef>
#include <utility>

#include "doc_generator/escaping.h"

namespace tarnwick {

DocxParagraph new_paragraph(DocxDocument& document) {
    DocxParagraph paragraph;
    paragraph.id = document.next_paragraph_id++;
    return paragraph;
}

void add_paragraph(DocxDocument& document, DocxParagraph paragraph) {
    document.paragraphs.push_back(std::move(paragraph));
}

namespace {

// `position` as one of the document's 32-bit offsets or counts; past them
// the document is marked too large.
std::uint32_t index_of(DocxDocument& document, std::size_t position) {
    if (position > kMaxDocxIndex) {
        document.too_large = true;
        return 0;
    }
    return static_cast<std::uint32_t>(position);
}

// The text stored from `offset` to the end of the document's text.
DocxText stored_since(DocxDocument& document, std::uint32_t offset) {
    return DocxText{offset, index_of(document, document.text.size() - offset)};
}

// A new text item of `run`, empty, at the end of the document's text.
void add_empty_text(DocxDocument& document, DocxRun& run) {
    document.items.push_back(DocxRunItem{false, DocxText{index_of(document, document.text.size()), 0}});
    ++run.item_count;
}

DocxText store_text(DocxDocument& document, std::string_view text) {
    const std::uint32_t offset = index_of(document, document.text.size());
    append_run_text(document.text, text);
    return stored_since(document, offset);
}

}  // namespace

DocxRun& add_run(DocxDocument& document, DocxParagraph& paragraph) {
    if (paragraph.run_count == 0) paragraph.first_run = index_of(document, document.runs.size());
    paragraph.run_count = index_of(document, std::size_t{paragraph.run_count} + 1);
    DocxRun& run = document.runs.emplace_back();
    run.first_item = index_of(document, document.items.size());
    return run;
}

namespace {

// Whether a line holds anything that its conversion keeps: a line of
// carriage returns alone is empty once they are removed.
bool keeps_something(std::string_view line) { return line.find_first_not_of('\r') != std::string_view::npos; }

// Appends `text` to the run's last item, a text that is the last one stored,
// turning its line feeds into breaks: the feeds are held until a line with
// something in it follows, and then each gives a break and a new text item.
void append_lines(DocxDocument& document, DocxRun& run, std::string_view text) {
    std::size_t from = 0;
    while (true) {
        const std::size_t feed = text.find('\n', from);
        const std::string_view line = text.substr(from, feed == std::string_view::npos ? feed : feed - from);
        if (run.held_line_feeds != 0 && keeps_something(line)) {
            for (; run.held_line_feeds != 0; --run.held_line_feeds) {
                document.items.push_back(DocxRunItem{true, {}});
                ++run.item_count;
                add_empty_text(document, run);
            }
        }
        append_run_text(document.text, line);
        DocxText& last = document.items.back().text;
        last = stored_since(document, last.offset);
        if (feed == std::string_view::npos) return;
        ++run.held_line_feeds;
        from = feed + 1;
    }
}

}  // namespace

void add_text(DocxDocument& document, DocxRun& run, std::string_view text) {
    add_empty_text(document, run);
    run.held_line_feeds = 0;
    append_lines(document, run, text);
}

void extend_text(DocxDocument& document, DocxRun& run, std::string_view more) {
    const bool continues_last_text =
        run.item_count != 0 && std::size_t{run.first_item} + run.item_count == document.items.size() &&
        !document.items.back().is_break &&
        std::size_t{document.items.back().text.offset} + document.items.back().text.length == document.text.size();
    if (!continues_last_text) {
        add_text(document, run, more);
        return;
    }
    append_lines(document, run, more);
}

void add_break(DocxDocument& document, DocxRun& run) {
    document.items.push_back(DocxRunItem{true, {}});
    ++run.item_count;
    run.held_line_feeds = 0;
}

void add_code_text(DocxDocument& document, DocxRun& run, std::string_view line) {
    const std::uint32_t offset = index_of(document, document.text.size());
    append_run_text(document.text, line, true);
    document.items.push_back(DocxRunItem{false, stored_since(document, offset)});
    ++run.item_count;
    run.held_line_feeds = 0;
}

DocxText set_ascii_font(DocxDocument& document, DocxRun& run, std::string_view font) {
    const DocxText stored = store_text(document, font);
    run.ascii_font = stored;
    return stored;
}

std::string_view text_of(const DocxDocument& document, DocxText text) {
    return std::string_view(document.text).substr(text.offset, text.length);
}

std::span<const DocxRun> runs_of(const DocxDocument& document, const DocxParagraph& paragraph) {
    if (paragraph.run_count == 0) return {};
    return std::span<const DocxRun>(document.runs).subspan(paragraph.first_run, paragraph.run_count);
}

std::span<const DocxRunItem> items_of(const DocxDocument& document, const DocxRun& run) {
    if (run.item_count == 0) return {};
    return std::span<const DocxRunItem>(document.items).subspan(run.first_item, run.item_count);
}

}  // namespace tarnwick
