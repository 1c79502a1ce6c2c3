#include "doc_generator/docx/docx_writer.h"

#include <utility>

#include "base/byte_scan.h"
#include "base/text_utils.h"

namespace tarnwick {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kTabReplacement = "    ";

// The bytes that the conversion does not copy as they stand: the ASCII
// bytes it changes and the bytes of multi-byte sequences, which it checks.
constexpr ByteTable kSpecialBytes = make_byte_table([](unsigned char byte) {
    return byte < 0x20 || byte >= 0x80 || byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'';
});

}  // namespace

void append_run_text(std::string& out, std::string_view text, bool expand_tabs) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Plain bytes go in one append.
        const std::size_t start = i;
        i = find_in_table(text, i, kSpecialBytes);
        if (i != start) out.append(bytes + start, i - start);
        if (i == size) break;

        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            switch (byte) {
                case '\n':
                case '\r': break;
                case '\t':
                    if (expand_tabs) {
                        out += kTabReplacement;
                    } else {
                        out.push_back('\t');
                    }
                    break;
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default: out += kReplacement; break;  // the other C0 controls
            }
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        const std::size_t length = utf8_sequence_length(rest);
        if (length == 0) {
            out += kReplacement;
            i += utf8_invalid_length(rest);
            continue;
        }
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters either.
        if (byte == 0xEF && static_cast<unsigned char>(bytes[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(bytes[i + 2]) & 0xFE) == 0xBE) {
            out += kReplacement;
        } else {
            out.append(bytes + i, length);
        }
        i += length;
    }
}

std::string docx_run_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_run_text(out, text);
    return out;
}

DocxParagraph new_paragraph(DocxDocument& document) {
    DocxParagraph paragraph;
    paragraph.id = document.next_paragraph_id++;
    return paragraph;
}

void add_paragraph(DocxDocument& document, DocxParagraph paragraph) {
    document.paragraphs.push_back(std::move(paragraph));
}

DocxRun& add_run(DocxDocument& document, DocxParagraph& paragraph) {
    if (paragraph.run_count == 0) paragraph.first_run = document.runs.size();
    ++paragraph.run_count;
    DocxRun& run = document.runs.emplace_back();
    run.first_item = document.items.size();
    return run;
}

namespace {

DocxText store_text(DocxDocument& document, std::string_view text) {
    const std::size_t offset = document.text.size();
    append_run_text(document.text, text);
    return DocxText{offset, document.text.size() - offset};
}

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
                document.items.push_back(DocxRunItem{false, DocxText{document.text.size(), 0}});
                run.item_count += 2;
            }
        }
        const std::size_t before = document.text.size();
        append_run_text(document.text, line);
        document.items.back().text.length += document.text.size() - before;
        if (feed == std::string_view::npos) return;
        ++run.held_line_feeds;
        from = feed + 1;
    }
}

}  // namespace

void add_text(DocxDocument& document, DocxRun& run, std::string_view text) {
    document.items.push_back(DocxRunItem{false, DocxText{document.text.size(), 0}});
    ++run.item_count;
    run.held_line_feeds = 0;
    append_lines(document, run, text);
}

void extend_text(DocxDocument& document, DocxRun& run, std::string_view more) { append_lines(document, run, more); }

void add_break(DocxDocument& document, DocxRun& run) {
    document.items.push_back(DocxRunItem{true, {}});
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
