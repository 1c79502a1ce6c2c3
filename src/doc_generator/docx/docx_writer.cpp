#include "doc_generator/docx/docx_writer.h"

#include <utility>

namespace tarnwick {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or, for
// an ill-formed one, minus the number of bytes that form its longest valid
// prefix (at least one), which are replaced together.
int utf8_sequence(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= text.size()) return -i;
        const unsigned char byte = at(static_cast<std::size_t>(i));
        const bool fits = i == 1 ? (byte >= low && byte <= high) : is_continuation(byte);
        if (!fits) return -i;
    }
    return length;
}

}  // namespace

std::string docx_run_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            switch (byte) {
                case '\n':
                case '\r': break;
                case '\t': out.push_back('\t'); break;
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default:
                    if (byte < 0x20) {
                        out += kReplacement;
                    } else {
                        out.push_back(static_cast<char>(byte));
                    }
            }
            ++i;
            continue;
        }
        const int length = utf8_sequence(text.substr(i));
        if (length < 0) {
            out += kReplacement;
            i += static_cast<std::size_t>(-length);
            continue;
        }
        const std::string_view sequence = text.substr(i, static_cast<std::size_t>(length));
        // U+FFFE and U+FFFF are not XML characters either.
        if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF") {
            out += kReplacement;
        } else {
            out += sequence;
        }
        i += static_cast<std::size_t>(length);
    }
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

void add_text(DocxRun& run, std::string_view text) {
    run.items.push_back(DocxRunItem{false, docx_run_text(text)});
}

void add_break(DocxRun& run) { run.items.push_back(DocxRunItem{true, {}}); }

void set_ascii_font(DocxRun& run, std::string_view font) { run.ascii_font = docx_run_text(font); }

}  // namespace tarnwick
