#include "doc_generator/docx/docx_writer.h"

#include <utility>

#include "model/text_utils.h"

namespace tarnwick {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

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
        const std::size_t length = utf8_sequence_length(text.substr(i));
        if (length == 0) {
            out += kReplacement;
            i += utf8_invalid_length(text.substr(i));
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        // U+FFFE and U+FFFF are not XML characters either.
        if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF") {
            out += kReplacement;
        } else {
            out += sequence;
        }
        i += length;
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
