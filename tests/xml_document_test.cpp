#include "reader/xml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

std::string nested(std::size_t depth) {
    std::string xml;
    for (std::size_t i = 0; i < depth; ++i) xml += "<e>";
    for (std::size_t i = 0; i < depth; ++i) xml += "</e>";
    return xml;
}

const char* const kBillionLaughs = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [
 <!ENTITY lol "lol">
 <!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
 <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
 <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
 <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
 <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
 <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
 <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
 <!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">
]>
<lolz>&lol9;</lolz>)";

TEST(XmlDocument, RejectsWhatIsNotWellFormedOrCarriesADoctype) {
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"empty text", ""},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"unclosed element", "<a><b></a>"},
        {"text after the root", "<a/>junk"},
        {"doctype", "<!DOCTYPE a><a/>"},
        {"doctype with internal subset", "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>"},
        {"billion laughs", kBillionLaughs},
        {"unbound element prefix", "<p:a/>"},
        {"unbound attribute prefix", "<a p:x=\"1\"/>"},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>"},
        {"duplicate through two prefixes of one namespace",
         "<a xmlns:p=\"urn:n\" xmlns:q=\"urn:n\" p:x=\"1\" q:x=\"2\"/>"},
        {"undefined entity", "<a>&nbsp;</a>"},
        {"bad character reference", "<a>&#0;</a>"},
        {"character reference beyond Unicode", "<a>&#x110000;</a>"},
        {"undeclaring a prefix", "<a xmlns:p=\"urn:n\"><b xmlns:p=\"\"/></a>"},
        {"rebinding xml", "<a xmlns:xml=\"urn:other\"/>"},
        {"NUL character", std::string("<a>\0</a>", 8)},
        {"nesting 257 deep", nested(257)},
        {"nesting 100000 deep", nested(100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(XmlDocument::parse(c.xml).ok());
    }
}

TEST(XmlDocument, AcceptsWhatRealProjectsCarry) {
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"namespace name that is not a URI", R"(<a xmlns:x="http://a.b\c.nl"><x:b/></a>)"},
        {"unknown encoding name", R"(<?xml version="1.0" encoding="x-no-such-encoding"?><a/>)"},
        {"declared as UTF-16 but UTF-8", R"(<?xml version="1.0" encoding="UTF-16"?><a>é</a>)"},
        {"byte-order mark", "\xEF\xBB\xBF<a/>"},
        {"nesting 256 deep", nested(256)},
        {"predefined entities and character references", "<a b=\"&lt;&#65;\">&amp;&#x263A;</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(XmlDocument::parse(c.xml).ok());
    }
}

// Every node of a document as one line: kind, prefix, local name, text.
std::string dump(const XmlDocument& doc) {
    std::string out;
    for (std::uint32_t i = 0; i < doc.node_count(); ++i) {
        const XmlNode node = doc.node(i);
        const std::string kind = std::to_string(static_cast<int>(node.kind()));
        for (std::string_view piece : {std::string_view(kind),
                                       {" "},
                                       node.prefix(),
                                       {":"},
                                       node.local_name(),
                                       {" ["},
                                       node.text().value_or(""),
                                       {"]"}}) {
            out += piece;
        }
        for (const XmlAttribute& attribute : node.attributes()) {
            for (std::string_view piece :
                 {std::string_view(" "), attribute.prefix, {":"}, attribute.local_name, {"="}, attribute.value}) {
                out += piece;
            }
        }
        out += '\n';
    }
    return out;
}

// One document parsed into again and again, as the scan does file after
// file: each parse answers as a parse into a fresh document would, and no
// namespace binding, encoding, depth or refusal carries over from the one
// before.
TEST(XmlDocument, ParsingIntoTheSameDocumentAgainForgetsTheLastText) {
    const std::string texts[] = {
        R"(<a xmlns:p="urn:n"><p:b x="1" p:y="2">t<!--c--></p:b><?pi d?></a>)",
        "<p:a/>",
        "<!DOCTYPE a><a/>",
        R"(<?xml version="1.0" encoding="UTF-16"?><a>é</a>)",
        nested(257),
        "<e/>",
        kBillionLaughs,
        R"(<q:a xmlns:q="urn:q">one</q:a>)",
        "<a>&nbsp;</a>",
        nested(256),
        "<a/>junk",
        "<a b=\"&lt;&#65;\">&amp;&#x263A;</a>",
    };
    XmlDocument reused;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        XmlDocument fresh;
        const bool accepted = XmlDocument::parse(text, fresh);
        ASSERT_EQ(XmlDocument::parse(text, reused), accepted);
        if (accepted) {
            EXPECT_EQ(dump(reused), dump(fresh));
        }
    }
}

TEST(XmlDocument, KeepsNodesInDocumentOrderWithMergedText) {
    Result<XmlDocument> parsed = XmlDocument::parse(
        "<?xml version=\"1.0\"?>\n<!-- head -->\n"
        "<m:root xmlns:m=\"urn:m\" xmlns=\"urn:d\" doc:name=\"R\" xmlns:doc=\"urn:doc\" name=\"r\">"
        "one<![CDATA[ <two> ]]>&amp;three<!--c-->four<?pi data?><child/></m:root>");
    ASSERT_TRUE(parsed.ok());
    const XmlDocument& doc = parsed.value();

    XmlNode comment = doc.document().first_child();
    ASSERT_EQ(comment.kind(), XmlNodeKind::Comment);
    EXPECT_EQ(comment.text(), " head ");
    XmlNode root = comment.next_sibling();
    ASSERT_TRUE(root.is_element());
    EXPECT_EQ(root.local_name(), "root");
    EXPECT_EQ(root.prefix(), "m");

    // Namespace declarations are not attributes; a prefixed attribute is
    // never found by its plain name.
    ASSERT_EQ(root.attribute_count(), 2u);
    EXPECT_EQ(root.attributes()[0].local_name, "name");
    EXPECT_EQ(root.attributes()[0].prefix, "doc");
    EXPECT_EQ(root.attributes()[0].value, "R");
    EXPECT_EQ(root.attribute("name"), "r");
    EXPECT_EQ(root.attribute("missing"), std::nullopt);

    // Text, a CDATA section and a reference form one text node; the comment
    // ends it.
    EXPECT_EQ(root.text(), "one <two> &three");
    XmlNode text = root.first_child();
    XmlNode inner_comment = text.next_sibling();
    EXPECT_EQ(inner_comment.kind(), XmlNodeKind::Comment);
    XmlNode four = inner_comment.next_sibling();
    EXPECT_EQ(four.text(), "four");
    XmlNode pi = four.next_sibling();
    EXPECT_EQ(pi.kind(), XmlNodeKind::ProcessingInstruction);
    EXPECT_EQ(pi.text(), std::nullopt);
    XmlNode child = pi.next_sibling();
    EXPECT_EQ(child.local_name(), "child");
    EXPECT_EQ(child.prefix(), "");  // default namespace: no prefix
    EXPECT_EQ(child.text(), std::nullopt);
    EXPECT_FALSE(child.next_sibling().valid());

    // The subtree of the root is every node after it, in document order.
    EXPECT_EQ(root.subtree_end(), doc.node_count());
    EXPECT_EQ(child.index() + 1, root.subtree_end());
}

TEST(XmlDocument, ElementWhoseFirstChildIsNotTextHasNoText) {
    Result<XmlDocument> parsed = XmlDocument::parse("<a><!--c-->code</a>");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().document().first_child().text(), std::nullopt);
}

TEST(XmlDocument, NormalisesLineEndsAndKeepsWhiteSpaceText) {
    Result<XmlDocument> parsed = XmlDocument::parse("<a>\r\n  <b/>x\ry</a>");
    ASSERT_TRUE(parsed.ok());
    XmlNode a = parsed.value().document().first_child();
    EXPECT_EQ(a.text(), "\n  ");
    EXPECT_EQ(a.first_child().next_sibling().next_sibling().text(), "x\ny");
}

TEST(XmlDocument, NamespaceNamesOfElements) {
    // A document parsed into storage that held another one before: the
    // names are the second document's own.
    XmlDocument doc;
    ASSERT_TRUE(XmlDocument::parse("<a xmlns=\"urn:earlier\" xmlns:p=\"urn:other\"><p:b/></a>", doc));
    ASSERT_TRUE(
        XmlDocument::parse("<root xmlns=\"urn:default\" xmlns:p=\"urn:p\" xmlns:q=\"urn:p\">"
                           "<p:a/><q:a/><b xmlns=\"\"/><c/><p:d xmlns:p=\"urn:rebound\"/><p:e/></root>",
                           doc));
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < doc.node_count(); ++i) {
        if (doc.node(i).is_element()) names.emplace_back(doc.node(i).namespace_name());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"urn:default", "urn:p", "urn:p", "", "urn:default", "urn:rebound", "urn:p"}));
    EXPECT_EQ(doc.document().namespace_name(), "");
}

}  // namespace
}  // namespace tarnwick
