// The small WordprocessingML writer behind the DOCX document: a document is a
// flat list of paragraphs, a paragraph a list of runs, a run a list of texts
// and line breaks with its size, bold flag and font.
//
// The document is held compactly: every converted text (run texts and font
// names) lies in one text buffer of the document, and the runs and items of
// all paragraphs lie in two lists of the document, each paragraph and run
// naming its own contiguous stretch. A paragraph is therefore built whole,
// one run after the other, before the next paragraph gets its first run.
//
// Offsets and counts are 32-bit, which halves the lists: a document is held
// in memory beside its main part, and on a large project the lists outweigh
// the texts. A document whose texts or lists pass 32 bits could not be
// packed anyway, since its main part would need ZIP64 records; it is marked
// `too_large` instead, and is refused before its parts are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The largest offset, length or count the document holds.
inline constexpr std::size_t kMaxDocxIndex = 0xFFFFFFFF;

// A stretch of the document's text buffer.
struct DocxText {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// One item of a run: a text, already converted by docx_run_text (escaping.h), or a
// text-wrapping break.
struct DocxRunItem {
    bool is_break = false;
    DocxText text;
};

struct DocxRun {
    std::optional<DocxText> ascii_font;  // converted like run texts
    std::uint32_t first_item = 0;        // the run's items in DocxDocument::items
    std::uint32_t item_count = 0;
    // Line feeds at the end of the run's text so far: they become breaks only
    // once more text follows, so that a text's closing line feeds vanish.
    std::uint32_t held_line_feeds = 0;
    std::optional<std::uint16_t> size;  // half-points; sets size and complex-script size
    bool bold = false;                  // sets bold and complex-script bold
};

struct DocxParagraph {
    std::uint64_t id = 0;                      // written as eight or more lower-case hex digits
    std::optional<std::string_view> style_id;  // one of the writer's constant names
    std::uint32_t first_run = 0;               // the paragraph's runs in DocxDocument::runs
    std::uint32_t run_count = 0;
    std::optional<std::uint8_t> outline_level;  // 0 to 9
};

// Every document numbers its paragraphs from 1 in the order of their creation,
// so two builds over the same model give the same ids.
struct DocxDocument {
    std::vector<DocxParagraph> paragraphs;
    std::vector<DocxRun> runs;
    std::vector<DocxRunItem> items;
    std::string text;  // every converted text, one after the other
    std::uint64_t next_paragraph_id = 1;
    bool too_large = false;  // past kMaxDocxIndex: what it holds is not complete
};

// A new, empty paragraph of `document`, holding the document's next id. It
// joins the document only through add_paragraph.
DocxParagraph new_paragraph(DocxDocument& document);
void add_paragraph(DocxDocument& document, DocxParagraph paragraph);

// Appends a new, empty run to `paragraph`, the paragraph under construction.
// The reference stays valid until the next run is added to the document.
DocxRun& add_run(DocxDocument& document, DocxParagraph& paragraph);

// The run-text operation: appends `text` to `run`, the last run added to the
// document, as text items that keep its lines apart. Carriage returns are
// removed and so are the line feeds that end the text; every other line feed
// ends a text item and a text-wrapping break follows it, so "a\n\nb" gives the
// items "a", break, "", break, "b", and "\na" gives "", break, "a". Each text
// item is converted by docx_run_text.
void add_text(DocxDocument& document, DocxRun& run, std::string_view text);
// Continues the text that the run's last add_text began, as if `more` had
// been part of it: the run-text operation applies to the joined text. The
// run's last item must be the last text stored in the document; when it is
// not (a run without text, a break last, a text stored after it), `more`
// begins a new text item, as add_text would. Converting
// the pieces one by one gives the conversion of the whole when every piece
// that follows a piece which may end inside a multi-byte character begins
// with an ASCII byte.
void extend_text(DocxDocument& document, DocxRun& run, std::string_view more);
// Appends a text-wrapping break to `run`, the last run added to the document.
void add_break(DocxDocument& document, DocxRun& run);
// Appends one line of code to `run`, the last run added to the document, as a
// single text item: converted by docx_run_text with tabs expanded.
void add_code_text(DocxDocument& document, DocxRun& run, std::string_view line);
// Sets the run's ASCII font, converted like a run text; returns the stored
// name, which later runs may take as their font as it stands.
DocxText set_ascii_font(DocxDocument& document, DocxRun& run, std::string_view font);

// Reading the document back.
std::string_view text_of(const DocxDocument& document, DocxText text);
std::span<const DocxRun> runs_of(const DocxDocument& document, const DocxParagraph& paragraph);
std::span<const DocxRunItem> items_of(const DocxDocument& document, const DocxRun& run);

}  // namespace tarnwick
