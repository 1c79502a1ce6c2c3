#include "doc_generator/keyword_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reader/project_scan.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

// The keyword tests done the plain way: each line lower-cased whole, then
// searched for every word.
unsigned plain_search(const std::vector<std::string>& lines) {
    unsigned found = 0;
    for (const std::string& line : lines) {
        std::string lower = line;
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        for (std::size_t r = 0; r < kKeywordRules.size(); ++r) {
            const KeywordRule& rule = kKeywordRules[r];
            if (lower.find(rule.word) != std::string::npos ||
                (!rule.otherwise.empty() && lower.find(rule.otherwise) != std::string::npos)) {
                found |= 1u << r;
            }
        }
    }
    return found;
}

// Random lines of the keywords' own letters in both cases, with bytes of
// every kind among them and keywords, whole or with one letter changed,
// written into them at any place.
TEST(KeywordSearch, FindsWhatAPlainSearchOfTheLowerCasedLinesFinds) {
    std::mt19937 random(7);
    const std::string letters = "httpdatabasesalesforcesqsdataweavescripterrorHTTPDBSQSxyz \n\t\x80\xC3\xA9:'\"";
    std::vector<std::string> words;
    for (const KeywordRule& rule : kKeywordRules) {
        words.emplace_back(rule.word);
        if (!rule.otherwise.empty()) words.emplace_back(rule.otherwise);
    }
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::string> lines(random() % 5);
        for (std::string& line : lines) {
            const std::size_t length = random() % 70;
            for (std::size_t k = 0; k < length; ++k) line += letters[random() % letters.size()];
            if (random() % 2 == 0) {
                std::string word = words[random() % words.size()];
                for (char& c : word) {
                    if (random() % 2 == 0) c = static_cast<char>(c - 'a' + 'A');
                }
                if (random() % 3 == 0) word[random() % word.size()] = 'q';
                line.insert(random() % (line.size() + 1), word);
            }
        }
        ASSERT_EQ(search_keywords(lines), plain_search(lines)) << "round " << round;
    }
}

// The step lines of the sample project, each flow's lines together and every
// line on its own.
TEST(KeywordSearch, FindsWhatAPlainSearchFindsInTheSampleProject) {
    Result<MuleProject> project = scan_project((testing::source_dir() / "examples/order-service").string());
    ASSERT_TRUE(project.ok());
    unsigned every = 0;
    for (const MuleFlow& flow : project.value().flows) {
        SCOPED_TRACE(flow.name);
        EXPECT_EQ(search_keywords(flow.steps), plain_search(flow.steps));
        for (const std::string& step : flow.steps) {
            EXPECT_EQ(search_keywords({step}), plain_search({step})) << step;
        }
        every |= plain_search(flow.steps);
    }
    EXPECT_NE(every, 0u) << "the sample project mentions none of the keywords";
}

}  // namespace
}  // namespace tarnwick
