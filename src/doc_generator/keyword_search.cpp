#include "doc_generator/keyword_search.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/byte_scan.h"
#include "base/text_utils.h"

namespace tarnwick {
namespace {

// Every keyword word is looked for through its rarest pair of neighbouring
// letters, its anchor: a line is scanned a block at a time for the anchors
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

// A block of a line, lower-cased, and the marks of the bytes in it equal to
// one letter: one bit per byte with SSE2 (which every x86-64 processor has),
// else the eight-byte words of byte_scan.h with a bit per byte's top.
#if defined(__SSE2__)
constexpr std::size_t kBlockBytes = 16;
constexpr unsigned kMarkBits = 1;  // bits per byte in a block's marks
using BlockMarks = std::uint32_t;
using Block = __m128i;
using Letter = __m128i;

inline Letter letter_pattern(char letter) { return _mm_set1_epi8(letter); }
inline Block load_block(const char* data) {
    // Setting bit 5 lower-cases the ASCII letters and maps no other byte
    // onto one.
    return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), _mm_set1_epi8(0x20));
}
inline BlockMarks letter_marks(Block block, Letter letter) {
    return static_cast<BlockMarks>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, letter)));
}
#else
constexpr std::size_t kBlockBytes = 8;
constexpr unsigned kMarkBits = 8;
using BlockMarks = std::uint64_t;
using Block = std::uint64_t;
using Letter = std::uint64_t;

inline Letter letter_pattern(char letter) { return broadcast(static_cast<unsigned char>(letter)); }
inline Block load_block(const char* data) { return load_word(data) | broadcast(0x20); }
inline BlockMarks letter_marks(Block block, Letter letter) { return mark_equal(block, letter); }
#endif

// The search of one flow's step lines: the rules that hold so far and the
// probes of the rules still missing.
struct KeywordSearch {
    // A probe still to run, with its anchor's letters.
    struct Active {
        const Probe* probe;
        Letter first;
        Letter second;
    };
    unsigned found = 0;
    std::array<Active, kProbeCount> active{};
    std::size_t active_count = 0;

    KeywordSearch() {
        for (const Probe& probe : kProbes) {
            active[active_count++] =
                Active{&probe, letter_pattern(probe.word[probe.anchor - 1]), letter_pattern(probe.word[probe.anchor])};
        }
    }

    bool done() const { return active_count == 0; }

    // Runs the probes over one line. The anchor marks of a probe sit on its
    // second letter; `carry` brings the first letter's mark of the last byte
    // of a block into the next block.
    void scan(std::string_view line) {
        constexpr unsigned kLastMarkShift = (kBlockBytes - 1) * kMarkBits;
        std::array<BlockMarks, kProbeCount> carry{};
        const char* const data = line.data();
        for (std::size_t i = 0; i < line.size() && !done(); i += kBlockBytes) {
            Block block;
            if (line.size() - i >= kBlockBytes) {
                block = load_block(data + i);
            } else {
                // The tail, padded with zero bytes, which match no letter.
                char tail[kBlockBytes] = {};
                std::memcpy(tail, data + i, line.size() - i);
                block = load_block(tail);
            }
            const unsigned found_before = found;
            for (std::size_t a = 0; a < active_count; ++a) {
                const Probe& probe = *active[a].probe;
                const BlockMarks first = letter_marks(block, active[a].first);
                BlockMarks marks = ((first << kMarkBits) | carry[a]) & letter_marks(block, active[a].second);
                carry[a] = first >> kLastMarkShift;
                for (; marks != 0; marks &= marks - 1) {
                    const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marks)) / kMarkBits;
                    if (at >= probe.anchor && word_at(line, at - probe.anchor, probe.word)) {
                        found |= 1u << probe.rule;
                        break;
                    }
                }
            }
            if (found != found_before) {
                // Dropping probes moves the carries; keep them with their probes.
                std::array<BlockMarks, kProbeCount> kept{};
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
