#include "doc_generator/html_flow_cards.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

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

// The keyword tests, run on the step line lower-cased. A row with an
// `otherwise` word adds its label when either word occurs. The labels are
// written in ascending byte order, each once.
struct KeywordRule {
    std::string_view word;
    std::string_view otherwise;
    std::string_view label;
};
constexpr KeywordRule kKeywordRules[] = {
    {"http", "", "HTTP"},
    {"database", "db", "DB"},
    {"salesforce", "", "SALESFORCE"},
    {"sqs", "", "SQS"},
    {"dataweave", "", "DW"},
    {"script", "", "SCRIPT"},
    {"error", "", "ERROR"},
};
constexpr std::size_t kKeywordCount = std::size(kKeywordRules);

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

// The eight bytes from `data` with the first in the lowest bits.
std::uint64_t load_word(const char* data) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, data, 8);
    } else {
        for (int k = 7; k >= 0; --k) word = (word << 8) | static_cast<unsigned char>(data[k]);
    }
    return word;
}

// `c` in every byte.
constexpr std::uint64_t broadcast(char c) { return static_cast<unsigned char>(c) * kOnes; }

// 0x80 in every byte of `word` that equals the byte of `pattern` (a
// `broadcast`), zero in every other byte.
constexpr std::uint64_t bytes_equal(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The index of the lowest marked byte of a non-zero `bytes_equal` result.
std::size_t first_marked(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

// Every keyword word is looked for through its rarest pair of neighbouring
// letters, its anchor: a line is scanned eight bytes at a time for the anchors
// of the words still missing, and only where an anchor stands is the word
// around it compared.
// Letters from rarest to most common in English text.
constexpr std::string_view kLettersRarestFirst = "qjzxkvbpygfwmucldrhsnioate";

struct Probe {
    std::string_view word;
    std::size_t rule;    // index into kKeywordRules
    std::size_t anchor;  // offset in `word` of the anchor's second letter
};

// The offset of the second letter of the rarest neighbouring pair.
constexpr std::size_t anchor_of(std::string_view word) {
    std::size_t best = 1;
    std::size_t best_rank = kLettersRarestFirst.size() * 2;
    for (std::size_t k = 1; k < word.size(); ++k) {
        const std::size_t rank = kLettersRarestFirst.find(word[k - 1]) + kLettersRarestFirst.find(word[k]);
        if (rank < best_rank) {
            best = k;
            best_rank = rank;
        }
    }
    return best;
}

constexpr std::size_t probe_count() {
    std::size_t count = 0;
    for (const KeywordRule& rule : kKeywordRules) count += rule.otherwise.empty() ? 1 : 2;
    return count;
}
constexpr std::size_t kProbeCount = probe_count();

constexpr std::array<Probe, kProbeCount> make_probes() {
    std::array<Probe, kProbeCount> probes{};
    std::size_t p = 0;
    for (std::size_t r = 0; r < kKeywordCount; ++r) {
        for (const std::string_view word : {kKeywordRules[r].word, kKeywordRules[r].otherwise}) {
            if (!word.empty()) probes[p++] = Probe{word, r, anchor_of(word)};
        }
    }
    return probes;
}
constexpr std::array<Probe, kProbeCount> kProbes = make_probes();
static_assert([] {
    for (const Probe& probe : kProbes) {
        if (probe.word.size() < 2) return false;
        for (const char c : probe.word) {
            if (c < 'a' || c > 'z') return false;
        }
    }
    return true;
}(), "the keyword words are lower-case ASCII letters, two or more");

// Whether the lower-case ASCII `word` stands at `at` in `text`, in any letter
// case. ASCII lower-casing gives the same answers as the full Unicode mapping
// here: no other character lower-cases into one of the keywords' letters in a
// way that completes a keyword.
bool word_at(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (ascii_lower(text[at + k]) != word[k]) return false;
    }
    return true;
}

// The search of one flow's step lines: the rules that hold so far and the
// probes of the rules still missing.
struct KeywordSearch {
    // A probe still to run, with its anchor's letters in every byte.
    struct Active {
        const Probe* probe;
        std::uint64_t first;
        std::uint64_t second;
    };
    unsigned found = 0;
    std::array<Active, kProbeCount> active{};
    std::size_t active_count = 0;

    KeywordSearch() {
        for (const Probe& probe : kProbes) {
            active[active_count++] =
                Active{&probe, broadcast(probe.word[probe.anchor - 1]), broadcast(probe.word[probe.anchor])};
        }
    }

    bool done() const { return active_count == 0; }

    // Runs the probes over one line. The anchor marks of a probe sit on its
    // second letter; `carry` brings the first letter's mark of the last byte
    // of a word into the next word.
    void scan(std::string_view line) {
        std::array<std::uint64_t, kProbeCount> carry{};
        const char* const data = line.data();
        for (std::size_t i = 0; i < line.size() && !done(); i += 8) {
            std::uint64_t word;
            if (line.size() - i >= 8) {
                word = load_word(data + i);
            } else {
                // The tail, padded with zero bytes, which match no letter.
                char tail[8] = {};
                std::memcpy(tail, data + i, line.size() - i);
                word = load_word(tail);
            }
            // Setting bit 5 lower-cases the ASCII letters and maps no other
            // byte onto one.
            word |= 0x20 * kOnes;
            const unsigned found_before = found;
            for (std::size_t a = 0; a < active_count; ++a) {
                const Probe& probe = *active[a].probe;
                const std::uint64_t first = bytes_equal(word, active[a].first);
                std::uint64_t marks = ((first << 8) | carry[a]) & bytes_equal(word, active[a].second);
                carry[a] = first >> 56;
                for (; marks != 0; marks &= marks - 1) {
                    const std::size_t at = i + first_marked(marks);
                    if (at >= probe.anchor && word_at(line, at - probe.anchor, probe.word)) {
                        found |= 1u << probe.rule;
                        break;
                    }
                }
            }
            if (found != found_before) {
                // Dropping probes moves the carries; keep them with their probes.
                std::array<std::uint64_t, kProbeCount> kept{};
                std::size_t count = 0;
                for (std::size_t a = 0; a < active_count; ++a) {
                    if ((found & (1u << active[a].probe->rule)) == 0) {
                        kept[count] = carry[a];
                        active[count++] = active[a];
                    }
                }
                carry = kept;
                active_count = count;
            }
        }
    }
};

// The rules (bits in table order) whose test holds on some line of `steps`.
// A rule that holds is not tested again, and the search ends once all hold.
unsigned found_keywords(const std::vector<std::string>& steps) {
    KeywordSearch search;
    for (const std::string& step : steps) {
        if (search.done()) break;
        search.scan(step);
    }
    return search.found;
}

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

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The character reference that replaces `c`, or nothing. Code keeps its
// double quotes (`kQuotes` false): only "&", "<" and ">" are replaced there.
template <bool kQuotes>
std::string_view reference_for(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return kQuotes ? "&quot;" : "";
        default: return "";
    }
}

// Appends `text` escaped. Runs of bytes that need no reference are copied
// whole; eight bytes at a time are checked for the characters to replace.
template <bool kQuotes>
void append_escaped(std::string_view text, std::string& out) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t run = 0;
    const auto replace = [&](std::size_t at) {
        const std::string_view reference = reference_for<kQuotes>(data[at]);
        if (reference.empty()) return;
        out.append(data + run, at - run);
        out += reference;
        run = at + 1;
    };
    std::size_t i = 0;
    for (; size - i >= 8; i += 8) {
        const std::uint64_t word = load_word(data + i);
        std::uint64_t marks =
            bytes_equal(word, broadcast('&')) | bytes_equal(word, broadcast('<')) | bytes_equal(word, broadcast('>'));
        if constexpr (kQuotes) marks |= bytes_equal(word, broadcast('"'));
        for (; marks != 0; marks &= marks - 1) replace(i + first_marked(marks));
    }
    for (; i < size; ++i) replace(i);
    out.append(data + run, size - run);
}

void append_escaped_code(std::string_view code, std::string& out) { append_escaped<false>(code, out); }

void append_number(std::size_t number, std::string& out) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

// Appends `line` with its flow reference turned into a link. With `kEscape`
// the line is taken unescaped and escaped on the way: an apostrophe is left
// as it is and the escaping can be undone, so the apostrophes, the name and
// every quoted occurrence of it are the same in the raw line as in the
// escaped one, and the result equals linking the escaped line.
template <bool kEscape>
void append_linked(std::string_view line, std::string& out) {
    const auto append_text = [&out](std::string_view text) {
        if constexpr (kEscape) {
            append_escaped<true>(text, out);
        } else {
            out += text;
        }
    };
    if (!contains(line, kFlowReferencePrefix)) {
        append_text(line);
        return;
    }
    const std::size_t open = line.find('\'');
    const std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) {
        append_text(line);
        return;
    }
    const std::string_view quoted = line.substr(open, close - open + 1);
    const std::string_view name = quoted.substr(1, quoted.size() - 2);

    std::size_t from = 0;
    for (std::size_t at = line.find(quoted); at != std::string_view::npos; at = line.find(quoted, from)) {
        append_text(line.substr(from, at - from));
        out += kFlowLinkPieces[0];
        append_text(name);
        out += kFlowLinkPieces[1];
        append_text(name);
        out += kFlowLinkPieces[2];
        from = at + quoted.size();
    }
    append_text(line.substr(from));
}

void render_code_block(std::string_view line, const CodeRule& rule, std::size_t first, std::string& page) {
    const std::string_view label = line.substr(0, first);
    std::string_view code = line.substr(first + rule.marker.size());
    const std::size_t second = code.find(rule.marker);
    if (second != std::string_view::npos) code = code.substr(0, second);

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

void append_escaped_html(std::string_view text, std::string& out) { append_escaped<true>(text, out); }

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_escaped_html(text, out);
    return out;
}

std::vector<std::string> collect_step_badges(const std::vector<std::string>& steps) {
    std::array<std::string_view, kKeywordCount> labels;
    const std::size_t count = sorted_labels(found_keywords(steps), labels);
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
    const std::size_t badge_count = sorted_labels(found_keywords(flow.steps), badges);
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
