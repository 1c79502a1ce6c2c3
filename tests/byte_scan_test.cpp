#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tarnwick {
namespace {

// The byte kinds the scanners look for, each as a plain predicate beside its
// word form.
struct ByteKind {
    const char* what;
    bool (*holds)(unsigned char);
    std::uint64_t (*marks)(std::uint64_t);
};

const ByteKind kKinds[] = {
    {"equal to '&'", [](unsigned char b) { return b == '&'; },
     [](std::uint64_t w) { return mark_equal(w, broadcast('&')); }},
    {"equal to 0x00", [](unsigned char b) { return b == 0; },
     [](std::uint64_t w) { return mark_equal(w, broadcast(0)); }},
    {"equal to 0xFF", [](unsigned char b) { return b == 0xFF; },
     [](std::uint64_t w) { return mark_equal(w, broadcast(0xFF)); }},
    {"equal to 0x80", [](unsigned char b) { return b == 0x80; },
     [](std::uint64_t w) { return mark_equal(w, broadcast(0x80)); }},
    {"below 0x20", [](unsigned char b) { return b < 0x20; }, [](std::uint64_t w) { return mark_below(w, 0x20); }},
    {"below 0x01", [](unsigned char b) { return b < 0x01; }, [](std::uint64_t w) { return mark_below(w, 0x01); }},
    {"below 0x80", [](unsigned char b) { return b < 0x80; }, [](std::uint64_t w) { return mark_below(w, 0x80); }},
    {"non-ASCII", [](unsigned char b) { return b >= 0x80; }, mark_non_ascii},
};

std::uint64_t word_of(const unsigned char (&bytes)[8]) {
    char data[8];
    for (int k = 0; k < 8; ++k) data[k] = static_cast<char>(bytes[k]);
    return load_word(data);
}

// Every byte value at every place of a word, between neighbours that lie on
// either side of it: a mark stands exactly on the bytes of the kind and never
// spills into a neighbour, whatever the carries of the arithmetic.
TEST(ByteScan, MarksEachByteOfAWordExactly) {
    const unsigned char neighbours[] = {0x00, 0x01, 0x1F, 0x20, 0x26, 0x7F, 0x80, 0xFE, 0xFF};
    for (const ByteKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        for (int value = 0; value < 256; ++value) {
            for (const unsigned char around : neighbours) {
                for (int place = 0; place < 8; ++place) {
                    unsigned char bytes[8];
                    for (int k = 0; k < 8; ++k) bytes[k] = k == place ? static_cast<unsigned char>(value) : around;
                    std::uint64_t expected = 0;
                    for (int k = 0; k < 8; ++k) {
                        if (kind.holds(bytes[k])) expected |= std::uint64_t{0x80} << (8 * k);
                    }
                    ASSERT_EQ(kind.marks(word_of(bytes)), expected)
                        << "value " << value << " at " << place << " among " << int(around);
                }
            }
        }
    }
}

std::size_t plain_find(std::string_view text, std::size_t from, bool (*holds)(unsigned char)) {
    while (from < text.size() && !holds(static_cast<unsigned char>(text[from]))) ++from;
    return from;
}

// Both search forms agree with a plain loop over the bytes, from every start,
// on texts of every length around the word size, the found byte anywhere or
// nowhere.
TEST(ByteScan, FindsTheFirstByteOfAKindLikeAPlainLoop) {
    std::mt19937 random(12);
    for (const ByteKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        const ByteTable table = make_byte_table(kind.holds);
        for (int round = 0; round < 400; ++round) {
            const std::size_t length = random() % 40;
            std::string text(length, ' ');
            // Mostly bytes of no kind here, so that the search runs long.
            for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 26);
            for (std::size_t from = 0; from <= length; ++from) {
                const std::size_t expected = plain_find(text, from, kind.holds);
                ASSERT_EQ(find_marked(text, from, kind.marks), expected) << "from " << from << " in " << text;
                ASSERT_EQ(find_in_table(text, from, table), expected) << "from " << from << " in " << text;
            }
        }
    }
}

TEST(ByteScan, SkipsPlainAsciiToTheFirstOtherByte) {
    const struct {
        std::string text;
        std::size_t from;
        std::size_t end;
    } cases[] = {
        {"", 0, 0},
        {"plain", 0, 5},
        {"sixteen bytes ok", 3, 16},
        {"caf\xC3\xA9", 0, 3},
        {"eight by\xC3\xA9", 0, 8},
        {"\xC3\xA9 then ascii", 1, 1},
        {"\xC3\xA9 then ascii", 2, 13},
        {"seven b\x80 and more after it", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(skip_ascii(c.text, c.from), c.end);
    }
}

}  // namespace
}  // namespace tarnwick
