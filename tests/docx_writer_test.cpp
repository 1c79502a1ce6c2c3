#include "doc_generator/docx/docx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_generator/escaping.h"

namespace tarnwick {
namespace {

TEST(DocxWriter, ParagraphsTakeIdsInOrderOfCreation) {
    DocxDocument document;
    DocxParagraph first = new_paragraph(document);
    DocxParagraph second = new_paragraph(document);
    add_paragraph(document, std::move(second));
    add_paragraph(document, std::move(first));
    ASSERT_EQ(document.paragraphs.size(), 2u);
    EXPECT_EQ(document.paragraphs[0].id, 2u);
    EXPECT_EQ(document.paragraphs[1].id, 1u);
    // A new document numbers from 1 again.
    DocxDocument other;
    EXPECT_EQ(new_paragraph(other).id, 1u);
}

TEST(DocxWriter, RunItemsAndFontAreConverted) {
    DocxDocument document;
    DocxParagraph paragraph = new_paragraph(document);
    DocxRun& run = add_run(document, paragraph);
    add_text(document, run, "a<b\n");
    add_break(document, run);
    const DocxText font = set_ascii_font(document, run, "A&B");
    ASSERT_EQ(run.item_count, 2u);
    const auto items = items_of(document, run);
    EXPECT_FALSE(items[0].is_break);
    EXPECT_EQ(text_of(document, items[0].text), "a&lt;b");
    EXPECT_TRUE(items[1].is_break);
    ASSERT_TRUE(run.ascii_font);
    EXPECT_EQ(text_of(document, *run.ascii_font), "A&amp;B");
    EXPECT_EQ(text_of(document, font), "A&amp;B");
}

// Runs and items of one paragraph after another stay apart although they
// share the document's lists; a text extended piece by piece reads as the
// conversion of the whole.
TEST(DocxWriter, ParagraphsKeepTheirOwnRunsAndItems) {
    DocxDocument document;
    DocxParagraph first = new_paragraph(document);
    DocxRun& one = add_run(document, first);
    add_text(document, one, "x & y");
    extend_text(document, one, " [");
    extend_text(document, one, "f\xE2\x80");  // cut before an ASCII byte
    extend_text(document, one, "]");
    DocxRun& two = add_run(document, first);
    add_break(document, two);
    add_paragraph(document, std::move(first));
    add_paragraph(document, new_paragraph(document));
    DocxParagraph third = new_paragraph(document);
    DocxRun& three = add_run(document, third);
    add_text(document, three, "z");
    add_text(document, three, "");
    add_paragraph(document, std::move(third));

    ASSERT_EQ(document.paragraphs.size(), 3u);
    const auto first_runs = runs_of(document, document.paragraphs[0]);
    ASSERT_EQ(first_runs.size(), 2u);
    ASSERT_EQ(first_runs[0].item_count, 1u);
    EXPECT_EQ(text_of(document, items_of(document, first_runs[0])[0].text), docx_run_text("x & y [f\xE2\x80]"));
    EXPECT_TRUE(items_of(document, first_runs[1])[0].is_break);
    EXPECT_TRUE(runs_of(document, document.paragraphs[1]).empty());
    const auto third_runs = runs_of(document, document.paragraphs[2]);
    ASSERT_EQ(third_runs.size(), 1u);
    const auto items = items_of(document, third_runs[0]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(text_of(document, items[0].text), "z");
    EXPECT_EQ(text_of(document, items[1].text), "");
}

// The items of a run, a break shown as "<br>".
std::vector<std::string> item_texts(const DocxDocument& document, const DocxRun& run) {
    std::vector<std::string> texts;
    for (const DocxRunItem& item : items_of(document, run)) {
        texts.emplace_back(item.is_break ? std::string_view("<br>") : text_of(document, item.text));
    }
    return texts;
}

// The run's text is taken whole, however many pieces it is added in: its
// carriage returns go, the line feeds that end it go, and every other line
// feed ends a text item and a break follows, each item converted on its own.
TEST(DocxWriter, LineFeedsOfARunTextBecomeBreaks) {
    const struct {
        const char* name;
        std::vector<std::string_view> pieces;  // add_text, then extend_text
        std::vector<std::string> items;
    } cases[] = {
        {"no line feed", {"Step 1: Logger"}, {"Step 1: Logger"}},
        {"two lines", {"line one\nline two"}, {"line one", "<br>", "line two"}},
        {"an empty line between", {"a\n\nb"}, {"a", "<br>", "", "<br>", "b"}},
        {"a line feed first", {"\na"}, {"", "<br>", "a"}},
        {"line feeds at the end vanish", {"a\n\n"}, {"a"}},
        {"a line feed alone", {"\n"}, {""}},
        {"carriage returns go first", {"a\r\n\r\nb\r\n"}, {"a", "<br>", "", "<br>", "b"}},
        {"a line of carriage returns is empty", {"a\n\r\nb"}, {"a", "<br>", "", "<br>", "b"}},
        {"carriage returns after the last line feed", {"a\n\r\r"}, {"a"}},
        {"a carriage return alone joins", {"a\rb"}, {"ab"}},
        {"each item escaped", {"a<\n&b 'c'"}, {"a&lt;", "<br>", "&amp;b &apos;c&apos;"}},
        {"spaces and tabs around a break stay", {" a \n\tb "}, {" a ", "<br>", "\tb "}},
        {"a line feed ending a piece", {"flow: ", "a\n", " | File: ", "f.xml"}, {"flow: a", "<br>", " | File: f.xml"}},
        {"line feeds across pieces", {"a\n", "\n", "b"}, {"a", "<br>", "", "<br>", "b"}},
        {"a line feed ending the last piece", {"a", " [", "b\n"}, {"a [b"}},
        {"empty pieces after a line feed", {"a\n", "", "\r"}, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocxDocument document;
        DocxParagraph paragraph = new_paragraph(document);
        DocxRun& run = add_run(document, paragraph);
        add_text(document, run, c.pieces.front());
        for (std::size_t k = 1; k < c.pieces.size(); ++k) extend_text(document, run, c.pieces[k]);
        EXPECT_EQ(item_texts(document, run), c.items);
    }
}

// A text continues only the run's last item when that is the last text
// stored; otherwise it begins an item of its own, so it never lengthens a
// break, a text of another run or the font stored after it.
TEST(DocxWriter, ExtendingBeginsATextWhereTheLastItemIsNoText) {
    const struct {
        const char* name;
        void (*before)(DocxDocument&, DocxRun&);
        std::vector<std::string> items;
    } cases[] = {
        {"a run without items", [](DocxDocument&, DocxRun&) {}, {"x&lt;"}},
        {"a break last",
         [](DocxDocument& document, DocxRun& run) {
             add_text(document, run, "a");
             add_break(document, run);
         },
         {"a", "<br>", "x&lt;"}},
        {"a font stored after the text",
         [](DocxDocument& document, DocxRun& run) {
             add_text(document, run, "a");
             set_ascii_font(document, run, "Courier New");
         },
         {"a", "x&lt;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocxDocument document;
        DocxParagraph paragraph = new_paragraph(document);
        DocxRun& run = add_run(document, paragraph);
        c.before(document, run);
        extend_text(document, run, "x<");
        EXPECT_EQ(item_texts(document, run), c.items);
    }
}

// Line feeds held at the end of one text never reach a text or a break added
// after it.
TEST(DocxWriter, HeldLineFeedsEndWithTheirText) {
    DocxDocument document;
    DocxParagraph paragraph = new_paragraph(document);
    DocxRun& run = add_run(document, paragraph);
    add_text(document, run, "a\n");
    add_text(document, run, "b\n");
    add_break(document, run);
    add_text(document, run, "c");
    const std::vector<std::string> expected = {"a", "b", "<br>", "c"};
    EXPECT_EQ(item_texts(document, run), expected);
    DocxRun& next = add_run(document, paragraph);
    add_text(document, next, "d");
    EXPECT_EQ(item_texts(document, next), std::vector<std::string>{"d"});
}

}  // namespace
}  // namespace tarnwick
