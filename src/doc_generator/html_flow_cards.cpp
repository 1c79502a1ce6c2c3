#include "doc_generator/html_flow_cards.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "doc_generator/keyword_search.h"
#include "base/byte_scan.h"

namespace tarnwick {
namespace {

// The card texts, cut at their holes: the writers append each value straight
// into the page between the pieces.
constexpr auto kCardHeadPieces = split_at_holes<count_holes(kCardHead) + 1>(kCardHead);
constexpr auto kKeywordBadgePieces = split_at_holes<count_holes(kKeywordBadge) + 1>(kKeywordBadge);
constexpr auto kDependencyBoxPieces = split_at_holes<count_holes(kDependencyBox) + 1>(kDependencyBox);
constexpr auto kCodeBlockPieces = split_at_holes<count_holes(kCodeBlock) + 1>(kCodeBlock);
constexpr auto kPlainStepPieces = split_at_holes<count_holes(kPlainStep) + 1>(kPlainStep);
constexpr auto kFlowLinkPieces = split_at_holes<count_holes(kFlowLink) + 1>(kFlowLink);

constexpr std::size_t kKeywordCount = kKeywordRules.size();

// The labels of `found`, sorted and each once; returns how many.
std::size_t sorted_labels(unsigned found, std::array<std::string_view, kKeywordCount>& labels) {
    std::size_t count = 0;
    for (std::size_t r = 0; r < kKeywordCount; ++r) {
        if ((found & (1u << r)) != 0) labels[count++] = kKeywordRules[r].label;
    }
    std::sort(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

// A code block: the marker it is split at and the grammar that colours it.
// The DataWeave marker is tested first.
struct CodeRule {
    std::string_view marker;
    std::string_view language;
};
constexpr CodeRule kCodeRules[] = {
    {kDataWeaveMarker, "language-javascript"},
    {kScriptContentMarker, "language-groovy"},
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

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

void append_escaped_code(std::string_view code, std::string& out) { append_escaped<kCodeEscaping>(code, out); }

void append_number(std::size_t number, std::string& out) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

// Appends `line` with its flow reference turned into a link. The name runs
// from the apostrophe that ends the first "Call reusable flow '" to the last
// apostrophe of the line, so a name may hold apostrophes and the line may
// quote other words before the reference. With `kEscape` the line is taken
// unescaped and escaped on the way: an apostrophe is left as it is, the
// marker holds no character that the escaping changes and the escaping can
// be undone, so the marker, the apostrophes, the name and every quoted
// occurrence of it are the same in the raw line as in the escaped one, and
// the result equals linking the escaped line.
template <bool kEscape>
void append_linked(std::string_view line, std::string& out) {
    const auto append_text = [&out](std::string_view text) {
        if constexpr (kEscape) {
            append_escaped<kTextEscaping>(text, out);
        } else {
            out += text;
        }
    };
    const std::size_t marker = line.find(kFlowReferencePrefix);
    if (marker == std::string_view::npos) {
        append_text(line);
        return;
    }
    const std::size_t open = marker + kFlowReferencePrefix.size() - 1;
    const std::size_t close = line.rfind('\'');
    if (close == open) {
        append_text(line);
        return;
    }
    const std::string_view quoted = line.substr(open, close - open + 1);
    const std::string_view name = quoted.substr(1, quoted.size() - 2);

    std::size_t from = 0;
    for (std::size_t at = line.find(quoted); at != std::string_view::npos; at = line.find(quoted, from)) {
        append_text(line.substr(from, at - from));
        out += kFlowLinkPieces[0];
        append_escaped<kEscape ? kHrefEscaping : kWhiteSpace>(name, out);
        out += kFlowLinkPieces[1];
        append_text(name);
        out += kFlowLinkPieces[2];
        from = at + quoted.size();
    }
    append_text(line.substr(from));
}

void render_code_block(std::string_view line, const CodeRule& rule, std::size_t first, std::string& page) {
    const std::string_view label = line.substr(0, first);
    // The code is everything after the first marker, also a later marker
    // that the code itself holds (in a comment, say).
    const std::string_view code = line.substr(first + rule.marker.size());

    page += kCodeBlockPieces[0];
    append_escaped_html(label, page);
    page += kCodeBlockPieces[1];
    page += rule.language;
    page += kCodeBlockPieces[2];
    append_escaped_code(code, page);
    page += kCodeBlockPieces[3];
}

}  // namespace

void append_filled(std::string& out, std::string_view text, std::initializer_list<std::string_view> values) {
    const std::string_view* value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos && value != values.end();
         at = text.find("{}", from)) {
        out += text.substr(from, at - from);
        out += *value++;
        from = at + 2;
    }
    out += text.substr(from);
}

void append_escaped_html(std::string_view text, std::string& out) { append_escaped<kTextEscaping>(text, out); }

void append_escaped_href(std::string_view text, std::string& out) { append_escaped<kHrefEscaping>(text, out); }

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_escaped_html(text, out);
    return out;
}

std::vector<std::string> collect_step_badges(const std::vector<std::string>& steps) {
    std::array<std::string_view, kKeywordCount> labels;
    const std::size_t count = sorted_labels(search_keywords(steps), labels);
    return std::vector<std::string>(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string link_flow_references(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    append_linked<false>(line, out);
    return out;
}

void render_step(std::string_view step_line, std::string& page) {
    for (const CodeRule& rule : kCodeRules) {
        const std::size_t first = step_line.find(rule.marker);
        if (first != std::string_view::npos) {
            render_code_block(step_line, rule, first, page);
            return;
        }
    }
    page += kPlainStepPieces[0];
    append_linked<true>(step_line, page);
    page += kPlainStepPieces[1];
}

void render_flow_card(const MuleFlow& flow, std::string& page) {
    const std::string_view kind = contains(flow.flow_type, "sub") ? "SUB-FLOW" : "FLOW";
    page += kCardHeadPieces[0];
    append_escaped_html(flow.name, page);
    page += kCardHeadPieces[1];
    append_escaped_html(flow.flow_type, page);
    page += kCardHeadPieces[2];
    append_escaped_html(flow.name, page);
    page += kCardHeadPieces[3];
    append_escaped_html(flow.file_name, page);
    page += kCardHeadPieces[4];
    page += kind;
    page += kCardHeadPieces[5];
    append_escaped_html(flow.trigger, page);
    page += kCardHeadPieces[6];
    append_number(flow.steps.size(), page);
    page += kCardHeadPieces[7];
    append_number(flow.dependencies.size(), page);
    page += kCardHeadPieces[8];

    std::array<std::string_view, kKeywordCount> badges;
    const std::size_t badge_count = sorted_labels(search_keywords(flow.steps), badges);
    if (badge_count != 0) {
        page += kBadgeRowStart;
        for (std::size_t b = 0; b < badge_count; ++b) {
            page += kKeywordBadgePieces[0];
            page += badges[b];
            page += kKeywordBadgePieces[1];
        }
        page += kBadgeRowEnd;
    }

    if (!flow.dependencies.empty()) {
        page += kDependenciesHeader;
        for (const std::string& dependency : flow.dependencies) {
            page += kDependencyBoxPieces[0];
            append_escaped_html(dependency, page);
            page += kDependencyBoxPieces[1];
        }
    }

    page += kStepsHeader;
    for (const std::string& step : flow.steps) render_step(step, page);
    page += kCardEnd;
}

}  // namespace tarnwick
