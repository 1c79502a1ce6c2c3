// The small WordprocessingML writer behind the DOCX document: a document is a
// flat list of paragraphs, a paragraph a list of runs, a run a list of texts
// and line breaks with its size, bold flag and font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// One item of a run: a text, already converted by docx_run_text, or a
// text-wrapping break.
struct DocxRunItem {
    bool is_break = false;
    std::string text;
};

struct DocxRun {
    std::optional<unsigned> size;           // half-points; sets size and complex-script size
    bool bold = false;                      // sets bold and complex-script bold
    std::optional<std::string> ascii_font;  // converted like run texts
    std::vector<DocxRunItem> items;
};

struct DocxParagraph {
    std::uint64_t id = 0;  // written as eight or more lower-case hex digits
    std::optional<std::string> style_id;
    std::optional<int> outline_level;
    std::vector<DocxRun> runs;
};

// Every document numbers its paragraphs from 1 in the order of their creation,
// so two builds over the same model give the same ids.
struct DocxDocument {
    std::vector<DocxParagraph> paragraphs;
    std::uint64_t next_paragraph_id = 1;
};

// The run-text operation: line feeds and carriage returns removed, "&", "<",
// ">", the double quote and the apostrophe escaped once. Characters that XML
// 1.0 does not allow in a document (C0 controls other than tab, line feed and
// carriage return; U+FFFE, U+FFFF; bytes that are not UTF-8) become U+FFFD,
// so the written part stays well-formed whatever the text holds.
std::string docx_run_text(std::string_view text);

// A new, empty paragraph of `document`, holding the document's next id. It
// joins the document only through add_paragraph.
DocxParagraph new_paragraph(DocxDocument& document);
void add_paragraph(DocxDocument& document, DocxParagraph paragraph);

// Appends `text`, converted by docx_run_text, as a text item.
void add_text(DocxRun& run, std::string_view text);
// Appends a text-wrapping break.
void add_break(DocxRun& run);
// Sets the run's ASCII font, converted like a run text.
void set_ascii_font(DocxRun& run, std::string_view font);

}  // namespace tarnwick
