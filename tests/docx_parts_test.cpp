/*
 * These tests check build_docx_parts, which turns a DocxDocument into named parts of bytes. The
 * document is made either by build_docx_document from a small MuleProject or by hand with
 * new_paragraph and add_paragraph. The helpers find a part by name and build the three-flow
 * project. The tests cover markup pieces of word/document.xml, the hex form of paragraph ids,
 * identical output across builds, the order and declarations of the fourteen parts, the fixed
 * parts checked byte for byte and against golden files, and the sorted content-type overrides.
 */
#include "doc_generator/docx/docx_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doc_generator/docx/docx_content.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

// Looks the part up by a linear search on its name. A miss records a non-fatal failure and returns
// a reference to a static empty string, so the test keeps running and later checks fail on their
// own. The returned reference is valid only while `parts` lives.
const std::string& part(const DocxParts& parts, std::string_view name) {
    for (const DocxPart& p : parts.parts) {
        if (p.name == name) return p.bytes;
    }
    static const std::string missing;
    ADD_FAILURE() << "no part " << name;
    return missing;
}

std::string document_xml(const MuleProject& project) {
    // The parts object is a temporary, but the returned string is copied before the full
    // expression ends, so the reference from part never dangles.
    return part(build_docx_parts(build_docx_document(project)), "word/document.xml");
}

// Only the name and the steps vary; every other field gets the same fixed value, and the trailing
// list is empty.
MuleFlow flow(std::string name, std::vector<std::string> steps) {
    return MuleFlow{std::move(name), "flow", "f.xml", "Internal Flow", std::move(steps), {}};
}

// One configuration with one attribute and three flows put the first flow's
// spacer in twelfth place.
MuleProject three_flow_project() {
    MuleProject project;
    project.configs = {MuleConfig{"config", "c", {"a = 1"}}};
    // The first step's script has an empty line between "%dw 2.0" and "---", which gives the empty
    // code-line run checked below. The second step carries < and & to show they are escaped
    // exactly once.
    project.flows = {
        flow("one", {"Step 1: Transform Message\n\nDataWeave Script:\n%dw 2.0\n\n---\npayload", "Step 2: a < b & c"}),
        flow("two", {}),
        flow("three", {}),
    };
    return project;
}

TEST(DocxParts, WritesParagraphsAndRunsAsTheyStand) {
    const std::string xml = document_xml(three_flow_project());
    // Each piece may stand anywhere in the part, and their order is not checked; only the last one
    // must also close the part.
    const std::string expected[] = {
        // The title paragraph, the first of the document.
        R"(<w:body><w:p w14:paraId="00000001"><w:pPr><w:rPr /><w:pStyle w:val="Title" /></w:pPr><w:r><w:rPr><w:sz w:val="40" /><w:szCs w:val="40" /><w:b /><w:bCs /></w:rPr><w:t xml:space="preserve">Mule Application Documentation</w:t></w:r></w:p>)",
        // The flow count, the second.
        R"(<w:p w14:paraId="00000002"><w:pPr><w:rPr /></w:pPr><w:r><w:rPr /><w:t xml:space="preserve">Total flows: 3</w:t></w:r></w:p>)",
        // A Heading1 paragraph.
        R"(<w:p w14:paraId="00000003"><w:pPr><w:rPr /><w:pStyle w:val="Heading1" /><w:outlineLvl w:val="0" /></w:pPr>)",
        // A paragraph without runs, the twelfth.
        R"(<w:p w14:paraId="0000000c"><w:pPr><w:rPr /></w:pPr></w:p>)",
        // A code line and its break.
        R"(<w:r><w:rPr><w:sz w:val="20" /><w:szCs w:val="20" /><w:rFonts w:ascii="Consolas" /></w:rPr><w:t xml:space="preserve">%dw 2.0</w:t></w:r><w:r><w:rPr /><w:br w:type="textWrapping" /></w:r>)",
        // An empty code line keeps both tags of its text.
        R"(<w:r><w:rPr><w:sz w:val="20" /><w:szCs w:val="20" /><w:rFonts w:ascii="Consolas" /></w:rPr><w:t xml:space="preserve"></w:t></w:r>)",
        // Converted once, written as it arrives.
        R"(<w:t xml:space="preserve">Step 2: a &lt; b &amp; c</w:t>)",
        // The end of the part.
        R"(</w:p><w:sectPr><w:pgSz w:w="11906" w:h="16838" /><w:pgMar w:top="1985" w:right="1701" w:bottom="1701" w:left="1701" w:header="851" w:footer="992" w:gutter="0" /><w:cols w:space="425" w:num="1" /></w:sectPr></w:body></w:document>)",
    };
    for (const std::string& piece : expected) {
        EXPECT_NE(xml.find(piece), std::string::npos) << piece;
    }
    // Pins the section properties as the very end, not merely somewhere in the body.
    EXPECT_TRUE(xml.ends_with(expected[std::size(expected) - 1]));
    // "&amp;lt;" would mean the step text was escaped twice, once when stored and again when
    // written.
    EXPECT_EQ(xml.find("&amp;lt;"), std::string::npos);
    // The whole part is one line: line feeds in code come out as w:br runs, never as raw line
    // feeds.
    EXPECT_EQ(xml.find('\n'), std::string::npos);
}

TEST(DocxParts, ParagraphIdsAreZeroPaddedLowerCaseHex) {
    DocxDocument document;
    // Paragraphs created in order take ids 1 to 256. So 10, 16, 255 and 256 must appear as
    // 0000000a, 00000010, 000000ff and 00000100: eight lower-case hex digits, zero-padded on the
    // left.
    for (int i = 0; i < 256; ++i) add_paragraph(document, new_paragraph(document));
    const std::string xml = part(build_docx_parts(document), "word/document.xml");
    for (const char* id : {"00000001", "0000000a", "00000010", "000000ff", "00000100"}) {
        std::string empty_paragraph = "<w:p w14:paraId=\"";
        empty_paragraph += id;
        empty_paragraph += "\"><w:pPr><w:rPr /></w:pPr></w:p>";
        EXPECT_NE(xml.find(empty_paragraph), std::string::npos) << id;
    }
    DocxDocument large;
    // An id wider than eight hex digits is written with all twelve digits. The eight is a minimum
    // width, not a cut.
    large.next_paragraph_id = 0x123456789abcull;
    add_paragraph(large, new_paragraph(large));
    EXPECT_NE(part(build_docx_parts(large), "word/document.xml").find("w14:paraId=\"123456789abc\""),
              std::string::npos);
}

TEST(DocxParts, TwoBuildsGiveIdenticalPartsNumberedFromOne) {
    const MuleProject project = three_flow_project();
    const DocxParts first = build_docx_parts(build_docx_document(project));
    const DocxParts second = build_docx_parts(build_docx_document(project));
    ASSERT_EQ(first.parts.size(), second.parts.size());
    for (std::size_t i = 0; i < first.parts.size(); ++i) {
        EXPECT_EQ(first.parts[i].name, second.parts[i].name);
        EXPECT_EQ(first.parts[i].bytes, second.parts[i].bytes) << first.parts[i].name;
    }
    // The first paragraph of each build must carry id 00000001, so a second build starts its
    // numbering afresh rather than going on from the first.
    for (const DocxParts* parts : {&first, &second}) {
        const std::string& xml = part(*parts, "word/document.xml");
        EXPECT_EQ(xml.find("<w:p "), xml.find("<w:p w14:paraId=\"00000001\""));
    }
}

TEST(DocxParts, FourteenPartsWithTheirDeclarations) {
    const std::string standalone = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    const std::string plain = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    struct Expected {
        const char* name;
        // starts_with on this string checks the XML declaration, if any, together with the opening
        // of the root element.
        std::string start;  // the declaration and the root's start
    };
    // Compared by index, so the order of the parts is fixed. styles.xml and commentsExtended.xml
    // begin straight with their root; the content types and both relationship parts use the
    // declaration without standalone.
    const Expected expected[] = {
        {"[Content_Types].xml", plain + "<Types "},
        {"_rels/.rels", plain + "<Relationships "},
        {"docProps/app.xml", standalone + "<Properties "},
        {"docProps/core.xml", standalone + "<cp:coreProperties "},
        {"docProps/custom.xml", standalone + "<Properties "},
        {"word/_rels/document.xml.rels", plain + "<Relationships "},
        {"word/document.xml", standalone + "<w:document "},
        {"word/styles.xml", "<w:styles "},
        {"word/settings.xml", standalone + "<w:settings "},
        {"word/fontTable.xml", standalone + "<w:fonts "},
        {"word/comments.xml", standalone + "<w:comments "},
        {"word/numbering.xml", standalone + "<w:numbering "},
        {"word/commentsExtended.xml", "<w15:commentsEx "},
        {"word/footnotes.xml", standalone + "<w:footnotes "},
    };
    // An empty document is enough here, since only names and openings are checked.
    const DocxParts parts = build_docx_parts(DocxDocument{});
    ASSERT_EQ(parts.parts.size(), std::size(expected));
    for (std::size_t i = 0; i < parts.parts.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(parts.parts[i].name, expected[i].name);
        EXPECT_TRUE(parts.parts[i].bytes.starts_with(expected[i].start));
        EXPECT_EQ(parts.parts[i].bytes.find('\n'), std::string::npos);
        // "?><?" would show a part with two declarations written back to back.
        EXPECT_EQ(parts.parts[i].bytes.find("?><?"), std::string::npos);
    }
}

TEST(DocxParts, FixedPartsByteForByte) {
    const DocxParts parts = build_docx_parts(DocxDocument{});
    EXPECT_EQ(part(parts, "word/styles.xml"),
              R"(<w:styles xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
              R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
              R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
              R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )"
              R"(xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" mc:Ignorable="w14 w15">)"
              R"(<w:docDefaults><w:rPrDefault><w:rPr /></w:rPrDefault><w:pPrDefault><w:pPr><w:rPr /></w:pPr>)"
              R"(</w:pPrDefault></w:docDefaults><w:style w:type="paragraph" w:styleId="Normal">)"
              R"(<w:name w:val="Normal" /><w:rPr /><w:pPr><w:rPr /></w:pPr><w:qFormat /></w:style></w:styles>)");
    // The creation and change times are the epoch and both authors "unknown", so the part is the
    // same bytes on every run.
    EXPECT_EQ(
        part(parts, "docProps/core.xml"),
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
        R"(xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<dcterms:created xsi:type="dcterms:W3CDTF">1970-01-01T00:00:00Z</dcterms:created>)"
        R"(<dc:creator>unknown</dc:creator><cp:lastModifiedBy>unknown</cp:lastModifiedBy>)"
        R"(<dcterms:modified xsi:type="dcterms:W3CDTF">1970-01-01T00:00:00Z</dcterms:modified>)"
        R"(<cp:revision>1</cp:revision></cp:coreProperties>)");
    // The relationships are pinned exactly: rId1, rId2, rId3 and rId5 as listed, and nothing else.
    EXPECT_EQ(
        part(parts, "word/_rels/document.xml.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml" />)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable" Target="fontTable.xml" />)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml" />)"
        R"(<Relationship Id="rId5" Type="http://schemas.microsoft.com/office/2011/relationships/commentsExtended" Target="commentsExtended.xml" />)"
        R"(</Relationships>)");
    const std::string& numbering = part(parts, "word/numbering.xml");
    // Numbering is checked only at its third level and at its tail, not whole.
    EXPECT_NE(numbering.find(R"(<w:lvl w:ilvl="2"><w:start w:val="1" /><w:numFmt w:val="decimalEnclosedCircle" />)"
                             R"(<w:lvlText w:val="%3" /><w:lvlJc w:val="left" /><w:pPr><w:rPr />)"
                             R"(<w:ind w:left="1260" w:right="0" w:hanging="420" /></w:pPr><w:rPr /></w:lvl>)"),
              std::string::npos);
    EXPECT_TRUE(numbering.ends_with(
        R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="1" /></w:num></w:numbering>)"));
}

// Every part but the document is fixed: the same bytes for every document,
// kept whole in the golden files under docx/, named as inside the package.
TEST(DocxParts, FixedPartsOfTheGoldenFiles) {
    const DocxParts bare = build_docx_parts(DocxDocument{});
    const DocxParts full = build_docx_parts(build_docx_document(three_flow_project()));
    // A full project must not add or drop parts, or the index-wise comparison below would pair
    // unlike parts.
    ASSERT_EQ(bare.parts.size(), full.parts.size());
    for (std::size_t i = 0; i < bare.parts.size(); ++i) {
        const DocxPart& fixed = bare.parts[i];
        // The body is the one part that depends on the content, so it is left out.
        if (fixed.name == "word/document.xml") continue;
        SCOPED_TRACE(fixed.name);
        testing::expect_golden("docx/" + fixed.name, fixed.bytes);
        // Each fixed part of the full project must match the empty document's byte for byte, so no
        // project data leaks into them.
        EXPECT_EQ(full.parts[i].bytes, fixed.bytes);
    }
}

TEST(DocxParts, ContentTypeOverridesAreSortedAndSkipTheFootnotes) {
    const DocxParts parts = build_docx_parts(DocxDocument{});
    const std::string& types = part(parts, "[Content_Types].xml");
    std::vector<std::string> names;
    // Collects the value of every PartName attribute. `start` skips the ten characters of
    // `PartName="` (8 letters, the equals sign and the quote), and the value runs to the next
    // quote.
    for (std::size_t at = types.find("PartName=\""); at != std::string::npos; at = types.find("PartName=\"", at + 1)) {
        const std::size_t start = at + 10;
        names.push_back(types.substr(start, types.find('"', start) - start));
    }
    // Exactly twelve overrides are expected.
    EXPECT_EQ(names.size(), 12u);
    // std::is_sorted compares std::string values, so the order is plain byte order: "/docProps/…"
    // before "/word/…".
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The footnotes part gets no content-type entry of any kind, not even a Default.
    EXPECT_EQ(types.find("footnotes"), std::string::npos);
    // The xml Default must come right before the first Override, with nothing between them.
    EXPECT_NE(types.find(R"(<Default ContentType="application/xml" Extension="xml" /><Override )"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
