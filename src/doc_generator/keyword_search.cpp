#include "doc_generator/keyword_search.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/byte_scan.h"
#include "base/text_utils.h"

namespace tarnwick {
namespace {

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
    for (std::size_t r = 0; r < kKeywordRules.size(); ++r) {
        for (const std::string_view word : {kKeywordRules[r].word, kKeywordRules[r].otherwise}) {
            if (!word.empty()) probes[p++] = Probe{word, r, anchor_of(word)};
        }
    }
    return probes;
}
constexpr std::array<Probe, kProbeCount> kProbes = make_probes();
static_assert(
    [] {
        for (const Probe& probe : kProbes) {
            if (probe.word.size() < 2) return false;
            for (const char c : probe.word) {
                if (c < 'a' || c > 'z') return false;
            }
        }
        return true;
    }(),
    "the keyword words are lower-case ASCII letters, two or more");
static_assert(kKeywordRules.size() <= 32, "one bit per rule");

// Whether the lower-case ASCII `word` stands at `at` in `text`, in any letter
// case.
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
            active[active_count++] = Active{&probe, broadcast(static_cast<unsigned char>(probe.word[probe.anchor - 1])),
                                            broadcast(static_cast<unsigned char>(probe.word[probe.anchor]))};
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
            word |= broadcast(0x20);
            const unsigned found_before = found;
            for (std::size_t a = 0; a < active_count; ++a) {
                const Probe& probe = *active[a].probe;
                const std::uint64_t first = mark_equal(word, active[a].first);
                std::uint64_t marks = ((first << 8) | carry[a]) & mark_equal(word, active[a].second);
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

}  // namespace

unsigned search_keywords(const std::vector<std::string>& lines) {
    // A rule that holds is not tested again, and the search ends once all hold.
    KeywordSearch search;
    for (const std::string& line : lines) {
        if (search.done()) break;
        search.scan(line);
    }
    return search.found;
}

}  // namespace tarnwick
