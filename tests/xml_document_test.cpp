#include "reader/xml_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

using tarnwick::testing::ScratchDir;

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
        const XmlParseOutcome outcome = XmlDocument::parse(text, fresh);
        ASSERT_EQ(XmlDocument::parse(text, reused), outcome);
        if (outcome == XmlParseOutcome::Parsed) {
            EXPECT_EQ(dump(reused), dump(fresh));
        }
    }
}

// A file is read in pieces of 256 KiB: a character, a name or a text split
// between two pieces changes nothing, and a file answers as its whole text
// does, also when it is parsed into a document that held another file.
TEST(XmlDocument, AFileParsesPieceByPieceAsItsWholeTextDoes) {
    std::string big = "\xEF\xBB\xBF<root xmlns:p=\"urn:p\">";
    while (big.size() < 700 * 1024) {
        big += "<p:item name=\"caf\xC3\xA9 \xE2\x82\xAC\">\xF0\x9F\x98\x80 text &amp; more</p:item>";
    }
    // Characters across the first two piece boundaries, in a text of their own.
    for (const auto& [boundary, character] : {std::pair<std::size_t, std::string>{256 * 1024, "\xF0\x9F\x98\x80"},
                                              std::pair<std::size_t, std::string>{512 * 1024, "\xE2\x82\xAC"}}) {
        const std::size_t open = big.rfind("<p:item", boundary - 8);
        big.insert(open, "<t>" + std::string(boundary - 1 - open - 3, 'a') + character + "</t>");
    }
    big += "<!-- the end --></root>";
    const std::string cut_in_a_character = big.substr(0, big.size() - 20) + "\xF0\x9F";
    std::string invalid_late = big;
    invalid_late[600 * 1024] = '\xFF';
    std::string malformed_late = big;
    malformed_late[500 * 1024] = '<';
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a document over three pieces", big},
        {"one that ends inside a character", cut_in_a_character},
        {"a byte that is not UTF-8 in the third piece", invalid_late},
        {"a markup error in the second piece", malformed_late},
        {"a small document", R"(<a xmlns:p="urn:n"><p:b x="1" p:y="2">t<!--c--></p:b><?pi d?></a>)"},
        {"an empty file", ""},
        {"a document type declaration", "<!DOCTYPE a><a/>"},
        {"latin-1", "<a>caf\xE9</a>"},
        {"nesting too deep", nested(257)},
    };
    ScratchDir dir;
    XmlDocument from_file;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir.write("a.xml", c.text);
        XmlDocument from_text;
        const XmlParseOutcome expected = XmlDocument::parse(c.text, from_text);
        InputFile file = InputFile::open(path.string());
        ASSERT_TRUE(file.is_open());
        ASSERT_EQ(XmlDocument::parse_file(file, from_file), expected);
        if (expected == XmlParseOutcome::Parsed) {
            EXPECT_EQ(dump(from_file), dump(from_text));
        }
    }
    EXPECT_EQ(XmlDocument::parse(big, from_file), XmlParseOutcome::Parsed);
    EXPECT_EQ(XmlDocument::parse(cut_in_a_character, from_file), XmlParseOutcome::Refused);
}

// What is refused early is not read further: a file too large by its size
// is not read at all, and one that is not well-formed is read no further
// than the piece that holds its first error. The files are sparse: they
// report gigabytes and take no room.
TEST(XmlDocument, AFileIsRefusedWithoutReadingTheRest) {
    ScratchDir dir;
    const struct {
        const char* what;
        std::uint64_t size;
        std::string start;
    } cases[] = {
        {"one byte over the limit", std::uint64_t{kMaxXmlTextBytes} + 1, "<a>"},
        {"the limit itself, NUL bytes", kMaxXmlTextBytes, std::string(1, '\0')},
        {"a gigabyte after a bad start", std::uint64_t{1} << 30, "<a><"},
    };
    XmlDocument doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir.path() / "sparse.xml";
        tarnwick::testing::write_sparse_file(path, c.size);
        {
            std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
            out.write(c.start.data(), static_cast<std::streamsize>(c.start.size()));
        }
        InputFile file = InputFile::open(path.string());
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(XmlDocument::parse_file(file, doc), XmlParseOutcome::Refused);
        // The next read goes on where the parse stopped: far from the end.
        char next[4] = {};
        const std::optional<std::size_t> read = file.read(next, sizeof next);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, sizeof next);
        if (c.size > kMaxXmlTextBytes) {
            EXPECT_EQ(std::string(next, 3), c.start);  // nothing read before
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

// An empty handle, as the missing child or sibling of a node is, answers
// every question with nothing instead of reading through a null document.
TEST(XmlDocument, AnEmptyHandleAnswersWithNothing) {
    Result<XmlDocument> parsed = XmlDocument::parse("<a x=\"1\"/>");
    ASSERT_TRUE(parsed.ok());
    const XmlNode leaf = parsed.value().document().first_child();
    ASSERT_TRUE(leaf.is_element());
    for (const XmlNode empty : {leaf.first_child(), leaf.next_sibling(), leaf.first_child().first_child()}) {
        EXPECT_FALSE(empty.valid());
        EXPECT_EQ(empty.kind(), XmlNodeKind::None);
        EXPECT_FALSE(empty.is_element());
        EXPECT_EQ(empty.local_name(), "");
        EXPECT_EQ(empty.prefix(), "");
        EXPECT_EQ(empty.namespace_name(), "");
        EXPECT_EQ(empty.attribute("x"), std::nullopt);
        EXPECT_EQ(empty.attribute_count(), 0u);
        EXPECT_TRUE(empty.attributes().empty());
        EXPECT_EQ(empty.text(), std::nullopt);
        EXPECT_FALSE(empty.first_child().valid());
        EXPECT_FALSE(empty.next_sibling().valid());
        EXPECT_EQ(empty.subtree_end(), empty.index());
    }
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
    ASSERT_EQ(XmlDocument::parse("<a xmlns=\"urn:earlier\" xmlns:p=\"urn:other\"><p:b/></a>", doc),
              XmlParseOutcome::Parsed);
    ASSERT_EQ(XmlDocument::parse("<root xmlns=\"urn:default\" xmlns:p=\"urn:p\" xmlns:q=\"urn:p\">"
                                 "<p:a/><q:a/><b xmlns=\"\"/><c/><p:d xmlns:p=\"urn:rebound\"/><p:e/></root>",
                                 doc),
              XmlParseOutcome::Parsed);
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
