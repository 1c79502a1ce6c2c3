#include "reader/element_name.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/xml_document.h"

namespace tarnwick {
namespace {

// The root element of a document that binds the prefixes http, x (to the
// namespace http names too), b and doc, with a default namespace.
const char* const kNamespaces =
    " xmlns=\"urn:default\" xmlns:http=\"urn:http\" xmlns:x=\"urn:http\" xmlns:b=\"urn:batch\""
    " xmlns:doc=\"urn:doc\"";

// A document whose root element is written `element`.
Result<XmlDocument> parse_element(const char* element) {
    std::string text = "<";
    text += element;
    text += kNamespaces;
    text += "/>";
    return XmlDocument::parse(text);
}

struct MatchCase {
    const char* element;  // written as in the file
    const char* key;
    bool matches;
};

TEST(ElementNameKey, ColonKeysNeedThePrefixAsWrittenOtherKeysOnlyTheLocalName) {
    const MatchCase cases[] = {
        // A key with a colon: the qualified name as written.
        {"http:listener", "http:listener", true},
        {"x:listener", "http:listener", false},  // same namespace, other prefix
        {"listener", "http:listener", false},    // default namespace: the local name alone
        {"http:listener", "http:listen", false},
        {"http:listener", "http:listener-config", false},
        {"b:job", "batch:job", false},
        {"http:request", "HTTP:request", false},
        // A key without a colon: the local name, whatever the prefix.
        {"scheduler", "scheduler", true},
        {"doc:scheduler", "scheduler", true},
        {"x:set-payload", "set-payload", true},
        {"Flow", "flow", false},
        {"flow", "flo", false},
        {"sub-flow", "flow", false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " against " + c.key);
        Result<XmlDocument> parsed = parse_element(c.element);
        ASSERT_TRUE(parsed.ok());
        const XmlNode element = parsed.value().document().first_child();
        const ElementNameKey key(c.key);
        EXPECT_EQ(key.matches(element), c.matches);
        EXPECT_EQ(key.matches(element_name(element)), c.matches);
    }
}

TEST(SplitAtColon, GivesPrefixAndLocalNameOrTheWholeLocalName) {
    const struct {
        const char* element;
        const char* before;
        const char* after;
    } cases[] = {
        {"http:request", "http", "request"},
        {"x:listener", "x", "listener"},
        {"file-read", "file-read", ""},  // no prefix, also in the default namespace
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Result<XmlDocument> parsed = parse_element(c.element);
        ASSERT_TRUE(parsed.ok());
        const ColonSplit split = split_at_colon(element_name(parsed.value().document().first_child()));
        EXPECT_EQ(split.before, c.before);
        EXPECT_EQ(split.after, c.after);
    }
}

// The keys and the split rely on a local name that holds no colon: the parse
// refuses names with a second or a leading colon.
TEST(ElementName, NamesWithMoreColonsAreRefusedByTheParse) {
    for (const char* text : {"<a:b:c xmlns:a=\"urn:a\"/>", "<:b/>", "<r xmlns:jms=\"u\"><jms:listener:x/></r>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(XmlDocument::parse(text).ok());
    }
}

}  // namespace
}  // namespace tarnwick
