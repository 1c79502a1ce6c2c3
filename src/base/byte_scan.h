// Scanning text for a few kinds of byte, eight bytes at a time: the UTF-8
// check skips plain ASCII with it, and the JSON and HTML writers find the
// bytes they must escape. A word is eight bytes of the text with the first
// byte in the lowest bits; a mark is 0x80 in a byte of a word, exact for each
// byte (no mark spills into a neighbour).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarnwick {

inline constexpr std::uint64_t kByteOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kByteHighBits = 0x8080808080808080u;
inline constexpr std::uint64_t kByteLowBits = 0x7F7F7F7F7F7F7F7Fu;

// The eight bytes from `data`, the first in the lowest bits.
inline std::uint64_t load_word(const char* data) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, data, 8);
    } else {
        for (int k = 7; k >= 0; --k) word = (word << 8) | static_cast<unsigned char>(data[k]);
    }
    return word;
}

// `byte` in every byte of a word.
constexpr std::uint64_t broadcast(unsigned char byte) { return byte * kByteOnes; }

// Marks the bytes of `word` equal to the byte of `pattern`, a `broadcast`.
constexpr std::uint64_t mark_equal(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return ~(((x & kByteLowBits) + kByteLowBits) | x) & kByteHighBits;
}

// Marks the bytes of `word` below `limit` (at most 0x80).
constexpr std::uint64_t mark_below(std::uint64_t word, unsigned char limit) {
    return ~(((word & kByteLowBits) + broadcast(static_cast<unsigned char>(0x80 - limit))) | word) & kByteHighBits;
}

// Marks the bytes of `word` at or above 0x80.
constexpr std::uint64_t mark_non_ascii(std::uint64_t word) { return word & kByteHighBits; }

// The index in its word of the first marked byte; `marks` must not be zero.
constexpr std::size_t first_marked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The index of the first byte of `text`, at or after `from`, that `marks`
// (a function from a word to its marks) marks; text.size() when there is
// none. The last bytes of the text go through `marks` as a word padded with
// zero bytes, whose marks are dropped. Give `marks` as a lambda, which the
// compiler inlines into the loop, rather than as a pointer to a function.
template <typename Marks>
std::size_t find_marked(std::string_view text, std::size_t from, Marks marks) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (; size - from >= 8; from += 8) {
        if (const std::uint64_t found = marks(load_word(data + from)); found != 0) return from + first_marked(found);
    }
    if (from == size) return size;
    char tail[8] = {};
    std::memcpy(tail, data + from, size - from);
    const std::uint64_t found = marks(load_word(tail)) & (~std::uint64_t{0} >> (8 * (8 - (size - from))));
    return found != 0 ? from + first_marked(found) : size;
}

// The same search as a table of 256 entries, one per byte value, and a loop
// over the bytes: the plainer form, where it is as fast.
using ByteTable = std::array<bool, 256>;

template <typename Predicate>
constexpr ByteTable make_byte_table(Predicate holds) {
    ByteTable table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = holds(static_cast<unsigned char>(byte));
    return table;
}

// The index of the first byte of `text`, at or after `from`, that `table`
// holds; text.size() when there is none.
inline std::size_t find_in_table(std::string_view text, std::size_t from, const ByteTable& table) {
    while (from < text.size() && !table[static_cast<unsigned char>(text[from])]) ++from;
    return from;
}

// The end of the plain ASCII that starts at `from`: the index of the first
// byte at or after `from` that is at or above 0x80, or text.size().
inline std::size_t skip_ascii(std::string_view text, std::size_t from) {
    return find_marked(text, from, [](std::uint64_t word) { return mark_non_ascii(word); });
}

}  // namespace tarnwick
