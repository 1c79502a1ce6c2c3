#include "doc_generator/docx/docx_writer.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct RunTextCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

TEST(DocxRunText, RemovesLineBreaksAndEscapesOnce) {
    using namespace std::string_view_literals;
    const RunTextCase cases[] = {
        {"plain", "Step 1: Logger", "Step 1: Logger"},
        {"line feeds vanish", "a\n\nb\n", "ab"},
        {"carriage returns vanish", "a\r\nb\rc", "abc"},
        {"the five characters", "a & b <c> \"d\" 'e'",
         "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"},
        {"entities escaped once more", "&amp; &lt;", "&amp;amp; &amp;lt;"},
        {"spaces and tabs stay", "  \tx\t  ", "  \tx\t  "},
        {"empty", "", ""},
        {"non-ASCII stays", "caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        {"DEL and C1 controls are XML characters", "\x7F\xC2\x85\xC2\x9F", "\x7F\xC2\x85\xC2\x9F"},
        // Characters that XML 1.0 does not allow become U+FFFD.
        {"C0 controls", "a\x01" "b\x00" "c\x0B\x0C\x1F"sv,
         "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a stray byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"a cut sequence at the end", "a\xE2\x80", "a\xEF\xBF\xBD"},
        {"a cut sequence before ASCII", "\xE2\x80<", "\xEF\xBF\xBD&lt;"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong form", "\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const RunTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(docx_run_text(c.text), c.expected);
    }
}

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
    DocxRun run;
    add_text(run, "a<b\n");
    add_break(run);
    set_ascii_font(run, "A&B");
    ASSERT_EQ(run.items.size(), 2u);
    EXPECT_FALSE(run.items[0].is_break);
    EXPECT_EQ(run.items[0].text, "a&lt;b");
    EXPECT_TRUE(run.items[1].is_break);
    EXPECT_EQ(run.ascii_font, "A&amp;B");
}

}  // namespace
}  // namespace tarnwick
