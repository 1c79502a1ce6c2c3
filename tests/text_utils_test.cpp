/*
 * Table-driven checks of the text helpers: UTF-8 validation, lossy repair of invalid bytes and
 * trimming of Unicode white space. Each case runs under SCOPED_TRACE with its input, so a failure
 * names its bytes.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Valid cases include empty text, characters of two to four bytes and a leading byte-order mark;
// each invalid case breaks one UTF-8 rule, and the last puts a stray continuation byte after eight
// ASCII bytes.
TEST(TextUtils, Utf8Check) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii text, longer than eight bytes", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x84", true},
        {"\xEF\xBB\xBF<a/>", true},
        {"\xC3", false},                  // truncated
        {"\xC0\xAF", false},              // overlong
        {"\xE0\x80\xAF", false},          // overlong
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xFF\xFE<\0a\0/\0>\0", false},  // UTF-16 with its byte-order mark
        {"abcdefgh\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    }
}

// Each bad sequence becomes U+FFFD, written as EF BF BD, and the valid bytes around it stay as
// they were.
TEST(TextUtils, LossyConversionReplacesEachBadSequence) {
    EXPECT_EQ(utf8_lossy("a\xFF"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");  // one maximal prefix, one replacement
    EXPECT_EQ(utf8_lossy("ok \xC3\xA9"), "ok \xC3\xA9");
}

// Only the ends are trimmed, so inner line breaks and spaces stay, and only White_Space characters
// count.
TEST(TextUtils, TrimsUnicodeWhiteSpaceOnly) {
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"\n\t  code\n  more\t\n", "code\n  more"},
        {"\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8", "x"},  // no-break space, ideographic space, line separator
        {"\xC2\x85x\xE2\x80\x8A", "x"},              // next line, hair space
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},          // zero-width space is not White_Space
        {"a b", "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_white_space(c.text), c.trimmed);
    }
}

}  // namespace
}  // namespace tarnwick
