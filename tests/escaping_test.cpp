#include "doc_generator/escaping.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using namespace std::string_view_literals;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(EscapeHtml, ReplacesFourCharactersOnceEach) {
    const TextCase cases[] = {
        {"", ""},
        {"plain 'text' \xC3\xBC\xE2\x9C\x93", "plain 'text' \xC3\xBC\xE2\x9C\x93"},
        {"a<b & \"c\">", "a&lt;b &amp; &quot;c&quot;&gt;"},
        {"&lt;", "&amp;lt;"},
        {"&&\"\"<<>>", "&amp;&amp;&quot;&quot;&lt;&lt;&gt;&gt;"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(escape_html(c.input), c.expected) << c.input;
}

// Texts are checked several bytes at a time: every character to replace is
// found wherever it stands, also next to another one and in the last bytes.
TEST(EscapeHtml, ReplacesAtEveryPlaceOfALongerText) {
    const TextCase replaced[] = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}};
    for (const TextCase& c : replaced) {
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string input(length, 'x');
                input[at] = c.input[0];
                const std::string expected = std::string(at, 'x') + c.expected + std::string(length - at - 1, 'x');
                EXPECT_EQ(escape_html(input), expected) << input;
                input.insert(at, c.input);
                EXPECT_EQ(escape_html(input), std::string(at, 'x') + c.expected + expected.substr(at)) << input;
            }
        }
    }
}

// Code keeps its double quotes and apostrophes; the markup characters are
// replaced as in texts, also next to each other and at both ends.
TEST(EscapeHtmlCode, ReplacesTheMarkupCharactersOnly) {
    const TextCase cases[] = {
        {"", ""},
        {"x = \"a\" ++ 'b'", "x = \"a\" ++ 'b'"},
        {"<a>&</a>", "&lt;a&gt;&amp;&lt;/a&gt;"},
        {"if (a && b) \"&lt;\"", "if (a &amp;&amp; b) \"&amp;lt;\""},
        {"\t\n caf\xC3\xA9 %20", "\t\n caf\xC3\xA9 %20"},
    };
    for (const TextCase& c : cases) {
        std::string out = "<kept>";
        append_escaped_code(c.input, out);
        EXPECT_EQ(out.substr(6), c.expected) << c.input;
    }
}

// A link target has the five white-space characters percent-encoded on top of
// the text escaping; the encoding alone serves names taken from escaped text.
TEST(EscapeHtmlHref, EncodesWhiteSpaceBesideTheTextEscaping) {
    const struct {
        std::string_view input;
        std::string_view href;
        std::string_view white_space;
    } cases[] = {
        {"", "", ""},
        {"orders", "orders", "orders"},
        {"a <b>\t&\"c\"\n", "a%20&lt;b&gt;%09&amp;&quot;c&quot;%0A", "a%20<b>%09&\"c\"%0A"},
        {" \f\r ", "%20%0C%0D%20", "%20%0C%0D%20"},
        // Only those five: a vertical tab, U+00A0, a percent sign and an
        // apostrophe stay as they are.
        {"a\vb\xC2\xA0%20'", "a\vb\xC2\xA0%20'", "a\vb\xC2\xA0%20'"},
        {"&amp; x", "&amp;amp;%20x", "&amp;%20x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::string href = "#";
        append_escaped_href(c.input, href);
        EXPECT_EQ(href.substr(1), c.href);
        std::string white_space = "#";
        append_encoded_white_space(c.input, white_space);
        EXPECT_EQ(white_space.substr(1), c.white_space);
    }
}

// The JSON library's dump is the oracle: every string is written as it would
// write it, also at every place of a text longer than one scanned word.
TEST(JsonString, MatchesTheJsonLibrary) {
    const std::string_view cases[] = {
        "",
        "plain text",
        "quote \" and backslash \\ and solidus /",
        "\b\t\n\f\r",
        "\x01\x1f\x7f"sv,
        "\x00 nul"sv,
        "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
        "a long text of plain bytes with a \"quote\" in its second word",
        "\\\\\"\"\n\n\xC3\xA9\xC3\xA9",
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(text);
        std::string out = "[";
        ASSERT_TRUE(append_json_string(out, text));
        EXPECT_EQ(out.substr(1), nlohmann::json(std::string(text)).dump());
    }
    for (std::size_t at = 0; at < 20; ++at) {
        for (const char special : {'"', '\\', '\n', '\x02'}) {
            std::string text(20, 'x');
            text[at] = special;
            std::string out;
            ASSERT_TRUE(append_json_string(out, text));
            EXPECT_EQ(out, nlohmann::json(text).dump()) << at;
        }
    }
}

TEST(JsonString, RefusesTextThatIsNotUtf8) {
    const std::string_view cases[] = {
        "a\xFF",
        "cut \xE2\x80",
        "\xE2\x80 cut before ASCII",
        "surrogate \xED\xA0\x80",
        "overlong \xC0\xBC",
        "beyond U+10FFFF \xF4\x90\x80\x80",
        "a long valid stretch before the stray byte \x80",
    };
    for (std::string_view text : cases) {
        std::string out;
        EXPECT_FALSE(append_json_string(out, text)) << text;
    }
}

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
        {"the five characters", "a & b <c> \"d\" 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"},
        {"entities escaped once more", "&amp; &lt;", "&amp;amp; &amp;lt;"},
        {"spaces and tabs stay", "  \tx\t  ", "  \tx\t  "},
        {"empty", "", ""},
        {"non-ASCII stays", "caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        {"DEL and C1 controls are XML characters", "\x7F\xC2\x85\xC2\x9F", "\x7F\xC2\x85\xC2\x9F"},
        // Characters that XML 1.0 does not allow become U+FFFD.
        {"C0 controls",
         "a\x01"
         "b\x00"
         "c\x0B\x0C\x1F"sv,
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a stray byte",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a cut sequence at the end", "a\xE2\x80", "a\xEF\xBF\xBD"},
        {"a cut sequence before ASCII", "\xE2\x80<", "\xEF\xBF\xBD&lt;"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong form", "\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Plain stretches between changed bytes, at both ends and alone.
        {"changed bytes at both ends",
         "<ab\xC3\xA9"
         "cd>",
         "&lt;ab\xC3\xA9"
         "cd&gt;"},
        {"other EF BF and EF sequences stay", "\xEF\xBB\xBF\xEF\xBF\xBC\xEF\xBE\xBF",
         "\xEF\xBB\xBF\xEF\xBF\xBC\xEF\xBE\xBF"},
        {"a cut EF BF at the end", "x\xEF\xBF", "x\xEF\xBF\xBD"},
    };
    for (const RunTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(docx_run_text(c.text), c.expected);
    }
}

TEST(DocxRunText, AppendsAndExpandsTabsOnRequest) {
    std::string out = "kept ";
    append_run_text(out, "\ta\t<b>\n", true);
    EXPECT_EQ(out, "kept     a    &lt;b&gt;");
    append_run_text(out, "\t");
    EXPECT_EQ(out, "kept     a    &lt;b&gt;\t");
}

}  // namespace
}  // namespace tarnwick
