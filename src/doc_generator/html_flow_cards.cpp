#include "doc_generator/html_flow_cards.h"

#include <algorithm>
#include <charconv>

#include "doc_generator/escaping.h"
#include "doc_generator/html_page_texts.h"
#include "doc_generator/keyword_search.h"
#include "doc_generator/page_text.h"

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
            append_escaped_html(text, out);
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
        if constexpr (kEscape) {
            append_escaped_href(name, out);
        } else {
            append_encoded_white_space(name, out);
        }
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
