#include "doc_generator/escaping.h"

#include <cstdint>

#include "base/byte_scan.h"
#include "base/text_utils.h"

namespace tarnwick {
namespace {

// HTML: & -> &amp;  < -> &lt;  > -> &gt;  " -> &quot; (texts and link targets,
// not code); in link targets also tab -> %09, line feed -> %0A, form feed ->
// %0C, carriage return -> %0D, space -> %20. Every other byte is copied.
//
// What an escaping replaces. Texts and labels take the markup characters and
// the double quote; code keeps its double quotes; a link target (an href)
// also has the white space percent-encoded that browsers drop from an href
// (at its ends, and tabs and line feeds anywhere), so that a target such as
// "orders " still reaches its card: a fragment is percent-decoded before it
// is matched to an id. A name taken from an already escaped line needs the
// white space alone.
enum Replaced : unsigned {
    kMarkup = 1u,      // "&", "<", ">"
    kQuote = 2u,       // the double quote
    kWhiteSpace = 4u,  // tab, line feed, form feed, carriage return, space
};
constexpr unsigned kTextEscaping = kMarkup | kQuote;
constexpr unsigned kCodeEscaping = kMarkup;
constexpr unsigned kHrefEscaping = kMarkup | kQuote | kWhiteSpace;

// The text that replaces `c`, one of the bytes that an escaping replaces.
std::string_view replacement_for(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\t': return "%09";
        case '\n': return "%0A";
        case '\f': return "%0C";
        case '\r': return "%0D";
        case ' ': return "%20";
        default: return "";
    }
}

// Marks the bytes that `append_escaped` replaces.
template <unsigned kReplaced>
constexpr auto kMarkReplaced = [](std::uint64_t word) {
    std::uint64_t marks = 0;
    if constexpr ((kReplaced & kMarkup) != 0) {
        marks |= mark_equal(word, broadcast('&')) | mark_equal(word, broadcast('<')) | mark_equal(word, broadcast('>'));
    }
    if constexpr ((kReplaced & kQuote) != 0) marks |= mark_equal(word, broadcast('"'));
    if constexpr ((kReplaced & kWhiteSpace) != 0) {
        marks |= mark_equal(word, broadcast('\t')) | mark_equal(word, broadcast('\n')) |
                 mark_equal(word, broadcast('\f')) | mark_equal(word, broadcast('\r')) |
                 mark_equal(word, broadcast(' '));
    }
    return marks;
};

// Appends `text` escaped. Runs of bytes that need no replacement are copied
// whole.
template <unsigned kReplaced>
void append_escaped(std::string_view text, std::string& out) {
    std::size_t run = 0;
    for (std::size_t at = find_marked(text, 0, kMarkReplaced<kReplaced>); at < text.size();
         at = find_marked(text, at + 1, kMarkReplaced<kReplaced>)) {
        out.append(text.data() + run, at - run);
        out += replacement_for(text[at]);
        run = at + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

}  // namespace

void append_escaped_html(std::string_view text, std::string& out) { append_escaped<kTextEscaping>(text, out); }

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_escaped_html(text, out);
    return out;
}

void append_escaped_code(std::string_view code, std::string& out) { append_escaped<kCodeEscaping>(code, out); }

void append_escaped_href(std::string_view text, std::string& out) { append_escaped<kHrefEscaping>(text, out); }

void append_encoded_white_space(std::string_view text, std::string& out) { append_escaped<kWhiteSpace>(text, out); }

// JSON strings: \b \t \n \f \r " \ -> their short escapes; the other bytes
// below 0x20 -> \u00xx in lower-case hex; valid UTF-8 is copied; any other
// byte ends the string with a failure.
namespace {

// Marks the bytes that end a run of plain ASCII copied as it is: the
// control characters, the quotation mark and the backslash, which are
// escaped, and the bytes of multi-byte sequences, which are checked.
constexpr auto kMarkSpecial = [](std::uint64_t word) {
    return mark_below(word, 0x20) | mark_non_ascii(word) | mark_equal(word, broadcast('"')) |
           mark_equal(word, broadcast('\\'));
};

}  // namespace

// Appends the text as a JSON string; false, with `out` partly written, when
// the text is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = find_marked(text, 0, kMarkSpecial); i < text.size(); i = find_marked(text, i, kMarkSpecial)) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence_length(text.substr(i));
            if (length == 0) return false;
            i += length;
            continue;
        }
        out.append(text.data() + run, i - run);
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: {
                const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(escape, sizeof escape);
            }
        }
        run = ++i;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
    return true;
}

// DOCX run texts: & -> &amp;  < -> &lt;  > -> &gt;  " -> &quot;  ' -> &apos;
// line feed and carriage return -> nothing; tab -> tab, or four spaces when
// expanded; the other C0 controls, U+FFFE, U+FFFF and bytes that are not
// UTF-8 -> U+FFFD. Every other byte is copied.
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kTabReplacement = "    ";

// The bytes that the conversion does not copy as they stand: the ASCII
// bytes it changes and the bytes of multi-byte sequences, which it checks.
constexpr ByteTable kSpecialBytes = make_byte_table([](unsigned char byte) {
    return byte < 0x20 || byte >= 0x80 || byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'';
});

}  // namespace

void append_run_text(std::string& out, std::string_view text, bool expand_tabs) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Plain bytes go in one append.
        const std::size_t start = i;
        i = find_in_table(text, i, kSpecialBytes);
        if (i != start) out.append(bytes + start, i - start);
        if (i == size) break;

        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            switch (byte) {
                case '\n':
                case '\r': break;
                case '\t':
                    if (expand_tabs) {
                        out += kTabReplacement;
                    } else {
                        out.push_back('\t');
                    }
                    break;
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default: out += kReplacement; break;  // the other C0 controls
            }
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        const std::size_t length = utf8_sequence_length(rest);
        if (length == 0) {
            out += kReplacement;
            i += utf8_invalid_length(rest);
            continue;
        }
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters either.
        if (byte == 0xEF && static_cast<unsigned char>(bytes[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(bytes[i + 2]) & 0xFE) == 0xBE) {
            out += kReplacement;
        } else {
            out.append(bytes + i, length);
        }
        i += length;
    }
}

std::string docx_run_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_run_text(out, text);
    return out;
}

}  // namespace tarnwick
