// The few Unicode rules of the system, shared by the reader and the writers:
// the UTF-8 check, the lossy conversion of file names, and trimming of
// White_Space characters; and ASCII lower-casing, which is all the letter
// case that the badge keywords and the secret names need.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The UTF-8 check for a text that arrives in pieces, such as a file read
// piece by piece: a character may be split between two pieces. Fed the
// pieces in order, it accepts exactly what is_valid_utf8 accepts whole.
class Utf8Check {
public:
    // False at the first ill-formed sequence.
    bool feed(std::string_view piece);
    // Whether the text so far ends on a whole character.
    bool complete() const { return held_ == 0; }

private:
    char held_bytes_[4] = {};  // the start of a character that the next piece completes
    std::size_t held_ = 0;
};

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0
// when the bytes there do not begin one (or `bytes` is empty).
std::size_t utf8_sequence_length(std::string_view bytes);

// For bytes that do not begin a well-formed sequence: how many of them form
// the longest start of one (at least 1). They count as one bad character.
std::size_t utf8_invalid_length(std::string_view bytes);

// `bytes` as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// `text` without the characters of the Unicode White_Space property at both
// ends. `text` must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

// The length in bytes of the White_Space character at the start of `text`;
// 0 when `text` does not start with one (or with a well-formed sequence).
std::size_t white_space_length(std::string_view text);

// `c` lower-cased when it is an ASCII capital letter; every other byte unchanged.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace tarnwick
