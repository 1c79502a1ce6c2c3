/*
 * Checks, repairs and trims UTF-8 by reading each character from its lead byte. classify_lead
 * gives the sequence's length and the allowed range of its second byte, and fitting_prefix counts
 * how many of the following bytes fit; that count gives the length of a well-formed sequence, the
 * length of a bad one, or a start cut short. is_valid_utf8 and Utf8Check skip ASCII eight bytes at
 * a time with skip_ascii, then test one sequence at a time. Utf8Check keeps a character split
 * between pieces in held_bytes_ until the next feed. Trimming decodes only sequences already
 * checked as well-formed.
 */
#include "base/text_utils.h"

#include <algorithm>
#include <cstring>

#include "base/byte_scan.h"

namespace tarnwick {

namespace {

// What a lead byte announces: the sequence's length and the range of its
// second byte (which excludes overlong forms, surrogates and values above
// U+10FFFF). Length 0 for a byte that cannot lead a sequence.
struct LeadByte {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

// The second-byte ranges cut off the edges: below 0xA0 after 0xE0 would be overlong, above 0x9F
// after 0xED a surrogate, below 0x90 after 0xF0 overlong, and above 0x8F after 0xF4 past U+10FFFF.
// A one-value return keeps the default range 0x80 to 0xBF, and bytes 0x80 to 0xC1 or 0xF5 to 0xFF
// give length 0.
LeadByte classify_lead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3) return {4};
    return {};
}

// How many bytes of `s`, from its start, fit the sequence its lead announces.
std::size_t fitting_prefix(std::string_view s, const LeadByte& lead) {
    // Starts at 1 because the lead byte is taken as fitting; a lead of length 0 returns 1, since
    // the loop never runs.
    std::size_t i = 1;
    for (; i < lead.length && i < s.size(); ++i) {
        const unsigned char next = static_cast<unsigned char>(s[i]);
        // The second byte must fall in the lead's range, and each later byte must be a
        // continuation byte of the form 10xxxxxx.
        if (i == 1 ? (next < lead.low || next > lead.high) : (next & 0xC0) != 0x80) break;
    }
    return i;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view s) {
    if (s.empty()) return 0;
    const unsigned char first = static_cast<unsigned char>(s[0]);
    if (first < 0x80) return 1;
    const LeadByte lead = classify_lead(first);
    if (lead.length == 0) return 0;
    // Example: C3 A9 gives 2, while E0 80 80 fits only its lead (0x80 is below 0xA0), so the
    // result is 0.
    return fitting_prefix(s, lead) == lead.length ? lead.length : 0;
}

namespace {

// Whether `s` is the start of a well-formed sequence that needs more bytes.
bool is_sequence_start(std::string_view s) {
    // `s` must not be empty. A lead of length 0 fails the size test, so a stray continuation byte
    // is never held.
    const LeadByte lead = classify_lead(static_cast<unsigned char>(s[0]));
    return s.size() < lead.length && fitting_prefix(s, lead) == s.size();
}

}  // namespace

bool Utf8Check::feed(std::string_view piece) {
    std::size_t i = 0;
    if (held_ > 0) {
        // The held start of a character, completed from the new piece.
        char joined[4];
        std::memcpy(joined, held_bytes_, held_);
        // At most four bytes are joined, enough for any sequence. An empty piece leaves the held
        // bytes as they were, and they are held again.
        const std::size_t taken = std::min(piece.size(), sizeof joined - held_);
        std::memcpy(joined + held_, piece.data(), taken);
        const std::string_view character(joined, held_ + taken);
        const std::size_t length = utf8_sequence_length(character);
        if (length == 0) {
            if (!is_sequence_start(character)) return false;
            std::memcpy(held_bytes_, joined, character.size());
            held_ = character.size();
            return true;
        }
        // The bytes of `piece` that completed the character. Example: held E2 82 and a piece
        // starting with AC give length 3, so scanning resumes at index 1.
        i = length - held_;
        held_ = 0;
    }
    while (i < piece.size()) {
        i = skip_ascii(piece, i);
        if (i >= piece.size()) break;
        const std::string_view rest = piece.substr(i);
        const std::size_t length = utf8_sequence_length(rest);
        if (length == 0) {
            // Only a well-formed start shorter than its sequence is held, so at most three bytes
            // are copied, and they are the end of the piece.
            if (!is_sequence_start(rest)) return false;
            std::memcpy(held_bytes_, rest.data(), rest.size());
            held_ = rest.size();
            return true;
        }
        i += length;
    }
    return true;
}

std::size_t utf8_invalid_length(std::string_view s) {
    // `s` must not be empty. Example: E2 82 41 fits two bytes, so utf8_lossy writes one U+FFFD for
    // them and keeps the 41.
    const LeadByte lead = classify_lead(static_cast<unsigned char>(s[0]));
    if (lead.length == 0) return 1;
    return fitting_prefix(s, lead);
}

namespace {

// `length` must be that of a well-formed sequence at the start of `s`; each byte loses its length
// or continuation bits. Example: E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
char32_t decode(std::string_view s, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    switch (length) {
        case 1: return byte(0);
        case 2: return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3: return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        default:
            return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                   (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII are the common case: skip them eight bytes at a time.
        i = skip_ascii(bytes, i);
        if (i >= bytes.size()) break;
        std::size_t length = utf8_sequence_length(bytes.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t length = utf8_sequence_length(bytes.substr(i));
        if (length == 0) {
            // The three-byte UTF-8 form of U+FFFD, so the result can outgrow the room reserved for
            // it.
            text += "\xEF\xBF\xBD";
            i += utf8_invalid_length(bytes.substr(i));
        } else {
            text.append(bytes.substr(i, length));
            i += length;
        }
    }
    return text;
}

std::size_t white_space_length(std::string_view text) {
    const std::size_t length = utf8_sequence_length(text);
    return length != 0 && is_white_space(decode(text, length)) ? length : 0;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = white_space_length(text.substr(begin));
        if (length == 0) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t length = end - start;
        // A span that is not exactly one well-formed sequence ends the trim, and decode runs only
        // after that check passes. Example: a trailing E3 80 80 (U+3000) moves `end` back by
        // three.
        if (utf8_sequence_length(text.substr(start, length)) != length ||
            !is_white_space(decode(text.substr(start), length))) {
            break;
        }
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace tarnwick
