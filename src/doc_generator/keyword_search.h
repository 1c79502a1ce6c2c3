// The keyword search behind a flow card's keyword badges: which kinds of
// work (HTTP, databases, Salesforce, SQS, DataWeave, scripts, errors) a
// flow's step lines mention, in any letter case.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// One keyword test, run on a step line lower-cased: it holds when `word`
// occurs, or failing that `otherwise` (when not empty), and then adds
// `label`.
struct KeywordRule {
    std::string_view word;
    std::string_view otherwise;
    std::string_view label;
};

inline constexpr std::array<KeywordRule, 7> kKeywordRules{{
    {"http", "", "HTTP"},
    {"database", "db", "DB"},
    {"salesforce", "", "SALESFORCE"},
    {"sqs", "", "SQS"},
    {"dataweave", "", "DW"},
    {"script", "", "SCRIPT"},
    {"error", "", "ERROR"},
}};

// The rules that hold on some line of `lines`, as bits: bit r for
// kKeywordRules[r]. A keyword never spans two lines. ASCII lower-casing gives
// the same answers as the full Unicode mapping here: no other character
// lower-cases into one of the keywords' letters in a way that completes a
// keyword.
unsigned search_keywords(const std::vector<std::string>& lines);

}  // namespace tarnwick
