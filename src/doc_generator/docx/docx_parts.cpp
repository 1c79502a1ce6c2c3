/*
 * Turns an in-memory DocxDocument and a set of fixed parts into the XML text of each package
 * entry, and returns them together from build_docx_parts. A few small writers (append_start, open,
 * empty, close, text_element) build tags on a shared std::string from lists of name and value
 * string views, and each part function is a run of calls to them over static tables. Only the main
 * document part depends on input: it walks the paragraphs, then each paragraph's runs, then each
 * run's items, and reads text slices out of the document's single text buffer through text_of,
 * runs_of and items_of. All other parts are built from constants, so repeated calls give the same
 * bytes for them.
 */
#include "doc_generator/docx/docx_parts.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/large_buffers.h"

namespace tarnwick {

namespace {

// A name and value pair that is viewed, not owned. The strings must outlive the writer call that
// takes them. This holds for the constexpr tables, for the document's text, and for temporaries
// such as std::to_string results, which live until the end of the full call expression.
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};

using Attributes = std::initializer_list<XmlAttribute>;

// Namespace declarations, by the prefixes the parts use.
constexpr XmlAttribute kNsW{"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"};
constexpr XmlAttribute kNsR{"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
constexpr XmlAttribute kNsM{"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"};
constexpr XmlAttribute kNsWp{"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"};
constexpr XmlAttribute kNsMc{"xmlns:mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"};
constexpr XmlAttribute kNsO{"xmlns:o", "urn:schemas-microsoft-com:office:office"};
constexpr XmlAttribute kNsV{"xmlns:v", "urn:schemas-microsoft-com:vml"};
constexpr XmlAttribute kNsW10{"xmlns:w10", "urn:schemas-microsoft-com:office:word"};
constexpr XmlAttribute kNsW14{"xmlns:w14", "http://schemas.microsoft.com/office/word/2010/wordml"};
constexpr XmlAttribute kNsW15{"xmlns:w15", "http://schemas.microsoft.com/office/word/2012/wordml"};
constexpr XmlAttribute kNsW16se{"xmlns:w16se", "http://schemas.microsoft.com/office/word/2015/wordml/symex"};
constexpr XmlAttribute kNsW16cid{"xmlns:w16cid", "http://schemas.microsoft.com/office/word/2016/wordml/cid"};
constexpr XmlAttribute kNsW16{"xmlns:w16", "http://schemas.microsoft.com/office/word/2018/wordml"};
constexpr XmlAttribute kNsW16cex{"xmlns:w16cex", "http://schemas.microsoft.com/office/word/2018/wordml/cex"};
constexpr XmlAttribute kNsW16sdtdh{"xmlns:w16sdtdh",
                                   "http://schemas.microsoft.com/office/word/2020/wordml/sdtdatahash"};
constexpr XmlAttribute kNsW16du{"xmlns:w16du", "http://schemas.microsoft.com/office/word/2023/wordml/word16du"};
constexpr XmlAttribute kNsWp14{"xmlns:wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"};
constexpr XmlAttribute kNsWpc{"xmlns:wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"};
constexpr XmlAttribute kNsWpg{"xmlns:wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"};
constexpr XmlAttribute kNsWpi{"xmlns:wpi", "http://schemas.microsoft.com/office/word/2010/wordprocessingInk"};
constexpr XmlAttribute kNsWps{"xmlns:wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"};
constexpr XmlAttribute kNsWne{"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"};
constexpr XmlAttribute kNsCx{"xmlns:cx", "http://schemas.microsoft.com/office/drawing/2014/chartex"};
constexpr XmlAttribute kNsCx1{"xmlns:cx1", "http://schemas.microsoft.com/office/drawing/2015/9/8/chartex"};
constexpr XmlAttribute kNsCx2{"xmlns:cx2", "http://schemas.microsoft.com/office/drawing/2015/10/21/chartex"};
constexpr XmlAttribute kNsCx3{"xmlns:cx3", "http://schemas.microsoft.com/office/drawing/2016/5/9/chartex"};
constexpr XmlAttribute kNsCx4{"xmlns:cx4", "http://schemas.microsoft.com/office/drawing/2016/5/10/chartex"};
constexpr XmlAttribute kNsCx5{"xmlns:cx5", "http://schemas.microsoft.com/office/drawing/2016/5/11/chartex"};
constexpr XmlAttribute kNsCx6{"xmlns:cx6", "http://schemas.microsoft.com/office/drawing/2016/5/12/chartex"};
constexpr XmlAttribute kNsCx7{"xmlns:cx7", "http://schemas.microsoft.com/office/drawing/2016/5/13/chartex"};
constexpr XmlAttribute kNsCx8{"xmlns:cx8", "http://schemas.microsoft.com/office/drawing/2016/5/14/chartex"};
constexpr XmlAttribute kNsAink{"xmlns:aink", "http://schemas.microsoft.com/office/drawing/2016/ink"};
constexpr XmlAttribute kNsAm3d{"xmlns:am3d", "http://schemas.microsoft.com/office/drawing/2017/model3d"};
constexpr XmlAttribute kNsOel{"xmlns:oel", "http://schemas.microsoft.com/office/2019/extlst"};
constexpr XmlAttribute kNsCp{"xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"};
constexpr XmlAttribute kNsDc{"xmlns:dc", "http://purl.org/dc/elements/1.1/"};
constexpr XmlAttribute kNsDcterms{"xmlns:dcterms", "http://purl.org/dc/terms/"};
constexpr XmlAttribute kNsDcmitype{"xmlns:dcmitype", "http://purl.org/dc/dcmitype/"};
constexpr XmlAttribute kNsXsi{"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"};
constexpr XmlAttribute kNsVt{"xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"};

// These four are given as the default xmlns of a part's root element, not under a prefix.
constexpr std::string_view kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kExtendedPropertiesNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr std::string_view kCustomPropertiesNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
// A prefix ending in a slash, which office_relationship_type completes with a relationship name.
constexpr std::string_view kOfficeRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The w:uri value written on every w:compatSetting.
constexpr std::string_view kWordCompatibilityUri = "http://schemas.microsoft.com/office/word";

// The standalone declaration opens the document, properties, settings, font, comments, numbering
// and footnotes parts, and the plain one opens the content types and relationship parts; the
// styles and commentsExtended parts are written with neither.
constexpr std::string_view kStandaloneDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr std::string_view kPlainDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The XML writing rules: no white space between tags, attributes in the given
// order, " />" for an element without content, values written as held.
void append_start(std::string& out, std::string_view name, Attributes attributes) {
    // Leaves the tag unterminated so that open can end it with '>' and empty with ' />'. Values go
    // in unescaped, so callers must pass text that needs no escaping.
    out += '<';
    out += name;
    for (const XmlAttribute& attribute : attributes) {
        out += ' ';
        out += attribute.name;
        out += "=\"";
        out += attribute.value;
        out += '"';
    }
}

// open, empty and close do not track nesting, so each part function must pair every open with a
// close of the same name, in reverse order.
void open(std::string& out, std::string_view name, Attributes attributes = {}) {
    append_start(out, name, attributes);
    out += '>';
}

void empty(std::string& out, std::string_view name, Attributes attributes = {}) {
    append_start(out, name, attributes);
    out += " />";
}

void close(std::string& out, std::string_view name) {
    out += "</";
    out += name;
    out += '>';
}

// Start tag, the text as given, then the end tag; only the core properties part uses it, each time
// with fixed text.
void text_element(std::string& out, std::string_view name, Attributes attributes, std::string_view text) {
    open(out, name, attributes);
    out += text;
    close(out, name);
}

// Appends the id in lower-case hexadecimal, zero-padded to at least eight
// digits.
void append_paragraph_id(std::string& out, std::uint64_t id) {
    // Digits are collected least significant first and then written back reversed; 16 slots hold
    // any 64-bit id. For example, id 42 collects 'a' then '2', is padded with six '0's and comes
    // out as 0000002a, and id 0 gets one '0' from the do-while before padding, giving 00000000.
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[id & 0xF];
        id >>= 4;
    } while (id != 0);
    while (count < 8) digits[count++] = '0';
    while (count > 0) out.push_back(digits[--count]);
}

// The size value of a run, decimal.
void append_decimal(std::string& out, unsigned value) {
    // The same reversal as append_paragraph_id but without padding: 24 is collected as '4', '2'
    // and written as 24, and 0 is written as a single 0.
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out.push_back(digits[--count]);
}

// The tags below are what open, empty and close write for these elements,
// spelt out whole because the document part is by far the largest.
void write_run(std::string& out, const DocxDocument& document, const DocxRun& run) {
    // A run with no size, bold or font still gets an empty w:rPr, so every run opens with a
    // properties element.
    if (!run.size && !run.bold && !run.ascii_font) {
        out += "<w:r><w:rPr />";
    } else {
        out += "<w:r><w:rPr>";
        // The one size value goes into both w:sz and w:szCs, so complex-script text is given the
        // same size.
        if (run.size) {
            out += "<w:sz w:val=\"";
            append_decimal(out, *run.size);
            out += "\" /><w:szCs w:val=\"";
            append_decimal(out, *run.size);
            out += "\" />";
        }
        if (run.bold) out += "<w:b /><w:bCs />";
        if (run.ascii_font) {
            out += "<w:rFonts w:ascii=\"";
            // The font name is a slice of the document's own text buffer, put there by
            // set_ascii_font.
            out += text_of(document, *run.ascii_font);
            out += "\" />";
        }
        out += "</w:rPr>";
    }
    // A run's items are a contiguous slice of document.items, from first_item for item_count
    // entries; a break item's text is not read.
    for (const DocxRunItem& item : items_of(document, run)) {
        if (item.is_break) {
            out += "<w:br w:type=\"textWrapping\" />";
        } else {
            // An empty text keeps its start and end tags.
            out += "<w:t xml:space=\"preserve\">";
            // The stored text is written as it is held; no escaping happens at this point.
            out += text_of(document, item.text);
            out += "</w:t>";
        }
    }
    out += "</w:r>";
}

void write_paragraph(std::string& out, const DocxDocument& document, const DocxParagraph& paragraph) {
    // paraId belongs to the w14 namespace, which document_part declares on the root. Its value is
    // the id that new_paragraph took from next_paragraph_id.
    out += "<w:p w14:paraId=\"";
    append_paragraph_id(out, paragraph.id);
    // An empty w:rPr always comes first in w:pPr, followed by the optional style and then the
    // optional outline level.
    out += "\"><w:pPr><w:rPr />";
    if (paragraph.style_id) empty(out, "w:pStyle", {{"w:val", *paragraph.style_id}});
    if (paragraph.outline_level) {
        empty(out, "w:outlineLvl", {{"w:val", std::to_string(*paragraph.outline_level)}});
    }
    out += "</w:pPr>";
    // runs_of returns an empty span when run_count is 0, so such a paragraph gets no w:r at all.
    for (const DocxRun& run : runs_of(document, paragraph)) write_run(out, document, run);
    out += "</w:p>";
}

std::string document_part(const DocxDocument& document, std::string out) {
    // Every paragraph, run and item at its longest markup, and the texts.
    const std::size_t estimate = 4096 + document.text.size() + document.paragraphs.size() * 120 +
                                 document.runs.size() * 128 + document.items.size() * 40;
    // Only room's memory is of use here, so any text it came with is cleared before the estimate
    // is reserved.
    out.clear();
    // For 10 paragraphs, 20 runs, 30 items and 500 bytes of text, the estimate is 4096 + 500 +
    // 1200 + 2560 + 1200 = 9556 bytes.
    reserve_large(out, estimate);
    out += kStandaloneDeclaration;
    // mc:Ignorable names w14 and wp14, both declared on this same root; w14 is the prefix of every
    // paragraph's paraId.
    open(out, "w:document",
         {kNsO,
          kNsR,
          kNsV,
          kNsW,
          kNsW10,
          kNsWp,
          kNsWps,
          kNsWpg,
          kNsMc,
          kNsWp14,
          kNsW14,
          kNsW15,
          {"mc:Ignorable", "w14 wp14"}});
    open(out, "w:body");
    // Paragraphs are written in the order they were added to document.paragraphs.
    for (const DocxParagraph& paragraph : document.paragraphs) write_paragraph(out, document, paragraph);
    // One section properties element closes the body after the last paragraph; its page size,
    // margins and column values are fixed.
    open(out, "w:sectPr");
    empty(out, "w:pgSz", {{"w:w", "11906"}, {"w:h", "16838"}});
    empty(out, "w:pgMar",
          {{"w:top", "1985"},
           {"w:right", "1701"},
           {"w:bottom", "1701"},
           {"w:left", "1701"},
           {"w:header", "851"},
           {"w:footer", "992"},
           {"w:gutter", "0"}});
    empty(out, "w:cols", {{"w:space", "425"}, {"w:num", "1"}});
    close(out, "w:sectPr");
    close(out, "w:body");
    close(out, "w:document");
    // The string returned is the one that came in as room, now holding the whole part.
    return out;
}

std::string content_types_part() {
    struct Default {
        std::string_view extension;
        std::string_view content_type;
    };
    // Each Default maps a file extension to a content type; its attributes are written with
    // ContentType first.
    static constexpr Default kDefaults[] = {
        {"png", "image/png"},       {"jpeg", "image/jpeg"},
        {"jpg", "image/jpg"},       {"bmp", "image/bmp"},
        {"gif", "image/gif"},       {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"xml", "application/xml"},
    };
    struct Override {
        std::string_view part_name;
        std::string_view content_type;
    };
    // In ascending byte order of the part name.
    static constexpr Override kOverrides[] = {
        {"/_rels/.rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
        {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
        {"/docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml"},
        {"/word/_rels/document.xml.rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"/word/comments.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"},
        {"/word/commentsExtended.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.commentsExtended+xml"},
        {"/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"/word/fontTable.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"},
        {"/word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"},
        {"/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"},
        {"/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
    };
    std::string out(kPlainDeclaration);
    open(out, "Types", {{"xmlns", kContentTypesNs}});
    for (const Default& d : kDefaults) {
        empty(out, "Default", {{"ContentType", d.content_type}, {"Extension", d.extension}});
    }
    // Each Override names a single part by its absolute path, with PartName written first.
    for (const Override& o : kOverrides) {
        empty(out, "Override", {{"PartName", o.part_name}, {"ContentType", o.content_type}});
    }
    close(out, "Types");
    return out;
}

// One entry of a relationships part, written with Id, Type and Target attributes in that order.
struct Relationship {
    std::string_view id;
    std::string_view type;
    std::string_view target;
};

std::string relationships_part(std::initializer_list<Relationship> relationships) {
    std::string out(kPlainDeclaration);
    open(out, "Relationships", {{"xmlns", kRelationshipsNs}});
    for (const Relationship& r : relationships) {
        empty(out, "Relationship", {{"Id", r.id}, {"Type", r.type}, {"Target", r.target}});
    }
    close(out, "Relationships");
    return out;
}

// For example, "styles" gives kOfficeRelationshipType with "styles" appended.
std::string office_relationship_type(std::string_view name) {
    return std::string(kOfficeRelationshipType) + std::string(name);
}

std::string package_relationships_part() {
    const std::string extended = office_relationship_type("extended-properties");
    const std::string office_document = office_relationship_type("officeDocument");
    const std::string custom = office_relationship_type("custom-properties");
    // The core-properties type sits under the package namespace rather than the office prefix, so
    // it is spelt out whole. Targets are relative to the package root.
    return relationships_part({
        {"rId1", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
         "docProps/core.xml"},
        {"rId2", extended, "docProps/app.xml"},
        {"rId3", office_document, "word/document.xml"},
        {"rId4", custom, "docProps/custom.xml"},
    });
}

std::string document_relationships_part() {
    const std::string styles = office_relationship_type("styles");
    const std::string font_table = office_relationship_type("fontTable");
    const std::string settings = office_relationship_type("settings");
    // Targets are relative to word/, the folder of the document part. The ids used are rId1, rId2,
    // rId3 and rId5, and commentsExtended uses a type URI outside the office prefix.
    return relationships_part({
        {"rId1", styles, "styles.xml"},
        {"rId2", font_table, "fontTable.xml"},
        {"rId3", settings, "settings.xml"},
        {"rId5", "http://schemas.microsoft.com/office/2011/relationships/commentsExtended", "commentsExtended.xml"},
    });
}

// Serves both app.xml and custom.xml: a single empty Properties root carrying the given default
// namespace and the vt prefix.
std::string empty_properties_part(std::string_view ns) {
    std::string out(kStandaloneDeclaration);
    empty(out, "Properties", {{"xmlns", ns}, kNsVt});
    return out;
}

std::string core_properties_part() {
    std::string out(kStandaloneDeclaration);
    open(out, "cp:coreProperties", {kNsCp, kNsDc, kNsDcterms, kNsDcmitype, kNsXsi});
    // Fixed times and "unknown" names keep this part byte-identical from run to run.
    text_element(out, "dcterms:created", {{"xsi:type", "dcterms:W3CDTF"}}, "1970-01-01T00:00:00Z");
    text_element(out, "dc:creator", {}, "unknown");
    text_element(out, "cp:lastModifiedBy", {}, "unknown");
    text_element(out, "dcterms:modified", {{"xsi:type", "dcterms:W3CDTF"}}, "1970-01-01T00:00:00Z");
    text_element(out, "cp:revision", {}, "1");
    close(out, "cp:coreProperties");
    return out;
}

// The defaults hold empty run and paragraph properties. The only style, Normal, is a quick-format
// paragraph style with no properties of its own.
std::string styles_part() {
    std::string out;
    open(out, "w:styles", {kNsMc, kNsR, kNsW, kNsW14, kNsW15, {"mc:Ignorable", "w14 w15"}});
    open(out, "w:docDefaults");
    open(out, "w:rPrDefault");
    empty(out, "w:rPr");
    close(out, "w:rPrDefault");
    open(out, "w:pPrDefault");
    open(out, "w:pPr");
    empty(out, "w:rPr");
    close(out, "w:pPr");
    close(out, "w:pPrDefault");
    close(out, "w:docDefaults");
    open(out, "w:style", {{"w:type", "paragraph"}, {"w:styleId", "Normal"}});
    empty(out, "w:name", {{"w:val", "Normal"}});
    empty(out, "w:rPr");
    open(out, "w:pPr");
    empty(out, "w:rPr");
    close(out, "w:pPr");
    empty(out, "w:qFormat");
    close(out, "w:style");
    close(out, "w:styles");
    return out;
}

std::string settings_part() {
    struct Setting {
        std::string_view name;
        std::string_view value;
    };
    static constexpr Setting kCompatSettings[] = {
        {"compatibilityMode", "15"},
        {"overrideTableStyleFontSizeAndJustification", "1"},
        {"enableOpenTypeFeatures", "1"},
        {"doNotFlipMirrorIndents", "1"},
        {"differentiateMultirowTableHeaders", "1"},
        {"useWord2013TrackBottomHyphenation", "0"},
    };
    static constexpr std::string_view kCompatFlags[] = {
        "w:spaceForUL",   "w:balanceSingleByteDoubleByteWidth", "w:doNotLeaveBackslashAlone",
        "w:ulTrailSpace", "w:doNotExpandShiftReturn",           "w:useFELayout",
    };
    std::string out(kStandaloneDeclaration);
    open(out, "w:settings", {kNsW, kNsW14, kNsW15});
    empty(out, "w:defaultTabStop", {{"w:val", "840"}});
    empty(out, "w:zoom", {{"w:percent", "100"}});
    open(out, "w:compat");
    // The six flag elements come before the six w:compatSetting elements, and each setting carries
    // the same Word compatibility URI.
    for (std::string_view flag : kCompatFlags) empty(out, flag);
    for (const Setting& s : kCompatSettings) {
        empty(out, "w:compatSetting", {{"w:name", s.name}, {"w:uri", kWordCompatibilityUri}, {"w:val", s.value}});
    }
    close(out, "w:compat");
    close(out, "w:settings");
    return out;
}

std::string font_table_part() {
    struct Font {
        std::string_view name;
        std::string_view charset;
        std::string_view family;
    };
    static constexpr Font kFonts[] = {
        {"Times New Roman", "00", "roman"},
        {"Symbol", "02", "roman"},
        {"Arial", "00", "swiss"},
    };
    std::string out(kStandaloneDeclaration);
    open(out, "w:fonts", {kNsW, kNsR});
    // Each of the three fonts is written with its charset and family, and all three with variable
    // pitch.
    for (const Font& font : kFonts) {
        open(out, "w:font", {{"w:name", font.name}});
        empty(out, "w:charset", {{"w:val", font.charset}});
        empty(out, "w:family", {{"w:val", font.family}});
        empty(out, "w:pitch", {{"w:val", "variable"}});
        close(out, "w:font");
    }
    close(out, "w:fonts");
    return out;
}

std::string comments_part() {
    std::string out(kStandaloneDeclaration);
    // An empty comments root with the same namespaces and Ignorable list as the document root.
    empty(
        out, "w:comments",
        {kNsO, kNsR, kNsV, kNsW, kNsW10, kNsWp, kNsWps, kNsWpg, kNsMc, kNsWp14, kNsW14, {"mc:Ignorable", "w14 wp14"}});
    return out;
}

std::string numbering_part() {
    struct Level {
        std::string_view format;
        std::string_view text;
        std::string_view left;
    };
    // Nine levels, ilvl 0 to 8. The three formats repeat in order, and the left indent grows by
    // 420 per level with a 420 hanging indent, so the entry at index 4 writes "(%5)" at left 2100.
    static constexpr Level kLevels[] = {
        {"decimal", "%1.", "420"},  {"decimal", "(%2)", "840"},  {"decimalEnclosedCircle", "%3", "1260"},
        {"decimal", "%4.", "1680"}, {"decimal", "(%5)", "2100"}, {"decimalEnclosedCircle", "%6", "2520"},
        {"decimal", "%7.", "2940"}, {"decimal", "(%8)", "3360"}, {"decimalEnclosedCircle", "%9", "3780"},
    };
    std::string out(kStandaloneDeclaration);
    open(out, "w:numbering", {kNsR, kNsO, kNsV, kNsW});
    open(out, "w:abstractNum", {{"w:abstractNumId", "1"}});
    int level_number = 0;
    for (const Level& level : kLevels) {
        // Kept in a named string because the attribute only views it, and numbered by position in
        // kLevels.
        const std::string ilvl = std::to_string(level_number++);
        open(out, "w:lvl", {{"w:ilvl", ilvl}});
        empty(out, "w:start", {{"w:val", "1"}});
        empty(out, "w:numFmt", {{"w:val", level.format}});
        empty(out, "w:lvlText", {{"w:val", level.text}});
        empty(out, "w:lvlJc", {{"w:val", "left"}});
        open(out, "w:pPr");
        empty(out, "w:rPr");
        empty(out, "w:ind", {{"w:left", level.left}, {"w:right", "0"}, {"w:hanging", "420"}});
        close(out, "w:pPr");
        empty(out, "w:rPr");
        close(out, "w:lvl");
    }
    close(out, "w:abstractNum");
    // Numbering instance 1 points at abstract numbering 1, defined above.
    open(out, "w:num", {{"w:numId", "1"}});
    empty(out, "w:abstractNumId", {{"w:val", "1"}});
    close(out, "w:num");
    close(out, "w:numbering");
    return out;
}

std::string comments_extended_part() {
    std::string out;
    // A self-closing root that carries only namespace declarations.
    empty(out, "w15:commentsEx",
          {kNsWpc,  kNsCx,     kNsCx1,    kNsCx2, kNsCx3,   kNsCx4, kNsCx5,  kNsCx6, kNsCx7, kNsCx8, kNsMc,
           kNsAink, kNsAm3d,   kNsO,      kNsR,   kNsM,     kNsV,   kNsWp14, kNsWp,  kNsW10, kNsW,   kNsW14,
           kNsW15,  kNsW16cex, kNsW16cid, kNsW16, kNsW16se, kNsWpg, kNsWpi,  kNsWne, kNsWps});
    return out;
}

std::string footnotes_part() {
    std::string out(kStandaloneDeclaration);
    // An empty footnotes root. Its mc:Ignorable names nine prefixes, each of them declared in this
    // same list.
    empty(out, "w:footnotes", {kNsWpc,
                               kNsCx,
                               kNsCx1,
                               kNsCx2,
                               kNsCx3,
                               kNsCx4,
                               kNsCx5,
                               kNsCx6,
                               kNsCx7,
                               kNsCx8,
                               kNsMc,
                               kNsAink,
                               kNsAm3d,
                               kNsO,
                               kNsOel,
                               kNsR,
                               kNsM,
                               kNsV,
                               kNsWp14,
                               kNsWp,
                               kNsW10,
                               kNsW,
                               kNsW14,
                               kNsW15,
                               kNsW16cex,
                               kNsW16cid,
                               kNsW16,
                               kNsW16du,
                               kNsW16sdtdh,
                               kNsW16se,
                               kNsWpg,
                               kNsWpi,
                               kNsWne,
                               kNsWps,
                               {"mc:Ignorable", "w14 w15 w16se w16cid w16 w16cex w16sdtdh w16du wp14"}});
    return out;
}

}  // namespace

DocxParts build_docx_parts(const DocxDocument& document, std::string room) {
    DocxParts result;
    // Fourteen matches the number of add calls below, so the vector does not grow while it is
    // filled.
    result.parts.reserve(14);
    // Copies the entry name into an owned string and moves the part's bytes in, so result owns
    // everything it holds.
    const auto add = [&](std::string_view name, std::string bytes) {
        result.parts.push_back(DocxPart{std::string(name), std::move(bytes)});
    };
    // The order of these calls is the order of result.parts.
    add("[Content_Types].xml", content_types_part());
    add("_rels/.rels", package_relationships_part());
    add("docProps/app.xml", empty_properties_part(kExtendedPropertiesNs));
    add("docProps/core.xml", core_properties_part());
    add("docProps/custom.xml", empty_properties_part(kCustomPropertiesNs));
    add("word/_rels/document.xml.rels", document_relationships_part());
    // room is moved into document_part, so the caller's buffer becomes the document part's bytes.
    add(kDocumentPartName, document_part(document, std::move(room)));
    add("word/styles.xml", styles_part());
    add("word/settings.xml", settings_part());
    add("word/fontTable.xml", font_table_part());
    add("word/comments.xml", comments_part());
    add("word/numbering.xml", numbering_part());
    add("word/commentsExtended.xml", comments_extended_part());
    add("word/footnotes.xml", footnotes_part());
    return result;
}

}  // namespace tarnwick
