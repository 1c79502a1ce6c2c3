#include "reader/xml_document.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <unordered_map>
#include <utility>

#include "platform/file_system.h"
#include "base/text_utils.h"
#include "reader/secret_masking.h"

namespace tarnwick {

namespace {

// Separates namespace name, local name and prefix in the names that expat
// reports; it cannot occur in a name.
constexpr char kNamespaceSeparator = '\x01';

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// Receives expat's events and appends nodes in document order.
struct XmlTreeBuilder {
    XmlDocument& doc;
    XML_Parser parser;
    std::vector<std::uint32_t> open;               // elements not yet closed; [0] is the document
    std::vector<std::uint32_t> last_child;         // last child of each open node
    std::uint32_t open_text = XmlDocument::kNone;  // the text node still growing
    // The namespace names seen so far, each stored once; elements in a row
    // mostly share one, so the last is tried first.
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> namespace_numbers{};
    std::uint32_t last_namespace = 0;
    bool refused = false;
    bool out_of_memory = false;
    XmlRefusal* refusal = nullptr;  // where the reason goes, when one is asked for

    using Span = XmlDocument::Span;

    // Records why the text is refused, where the parser stands.
    void note(XmlRefusalReason reason) {
        if (refusal == nullptr) return;
        refusal->reason = reason;
        refusal->line = XML_GetCurrentLineNumber(parser);
        refusal->column = XML_GetCurrentColumnNumber(parser) + 1;
    }

    // The parser's own error, with its message, where it found it.
    void note_parser_error() {
        if (refusal == nullptr) return;
        note(XmlRefusalReason::NotWellFormed);
        const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(parser));
        refusal->parser_message = message != nullptr ? message : "unknown error";
    }

    // Stops the parse; `reason` is None when it is not the text's fault.
    void stop(XmlRefusalReason reason) {
        refused = true;
        if (reason != XmlRefusalReason::None) note(reason);
        XML_StopParser(parser, XML_FALSE);
    }

    bool store(std::string_view s, Span& span) {
        if (!doc.append_string(s, span)) {
            stop(XmlRefusalReason::StorageFull);
            return false;
        }
        return true;
    }

    // The number of a namespace name: 1 + its place in the document's list,
    // where a name not seen before is added.
    bool number_namespace(std::string_view name, std::uint32_t& number) {
        if (last_namespace != 0 && doc.view(doc.namespaces_[last_namespace - 1]) == name) {
            number = last_namespace;
            return true;
        }
        if (const auto found = namespace_numbers.find(name); found != namespace_numbers.end()) {
            number = last_namespace = found->second;
            return true;
        }
        Span span;
        if (!store(name, span)) return false;
        doc.namespaces_.push_back(span);
        number = last_namespace = static_cast<std::uint32_t>(doc.namespaces_.size());
        namespace_numbers.emplace(std::string(name), number);
        return true;
    }

    // Appends a node below the innermost open element; returns its index.
    std::uint32_t add_node(XmlDocument::Node node) {
        if (doc.nodes_.size() >= XmlDocument::kNone - 1) {
            stop(XmlRefusalReason::StorageFull);
            return XmlDocument::kNone;
        }
        const auto index = static_cast<std::uint32_t>(doc.nodes_.size());
        node.subtree_end = index + 1;
        doc.nodes_.push_back(node);
        std::uint32_t& last = last_child.back();
        if (last == XmlDocument::kNone) {
            doc.nodes_[open.back()].first_child = index;
        } else {
            doc.nodes_[last].next_sibling = index;
        }
        last = index;
        return index;
    }

    // Splits "namespace\1local\1prefix" (or "namespace\1local", or "local").
    static void split_name(const char* name, std::string_view& namespace_name, std::string_view& local,
                           std::string_view& prefix) {
        std::string_view all(name);
        std::size_t first = all.find(kNamespaceSeparator);
        if (first == std::string_view::npos) {
            namespace_name = {};
            local = all;
            prefix = {};
            return;
        }
        namespace_name = all.substr(0, first);
        std::string_view rest = all.substr(first + 1);
        std::size_t second = rest.find(kNamespaceSeparator);
        if (second == std::string_view::npos) {
            local = rest;
            prefix = {};
        } else {
            local = rest.substr(0, second);
            prefix = rest.substr(second + 1);
        }
    }

    void start_element(const char* name, const char** atts) {
        open_text = XmlDocument::kNone;
        if (open.size() > kMaxElementDepth) {  // open[0] is the document node
            stop(XmlRefusalReason::TooDeep);
            return;
        }
        XmlDocument::Node node = XmlDocument::make_node(XmlNodeKind::Element);
        std::string_view namespace_name, local, prefix;
        split_name(name, namespace_name, local, prefix);
        if (!store(local, node.local_name) || !store(prefix, node.prefix)) return;
        if (!namespace_name.empty() && !number_namespace(namespace_name, node.namespace_name)) return;
        node.first_attribute = static_cast<std::uint32_t>(doc.attributes_.size());
        for (const char** a = atts; *a != nullptr; a += 2) {
            XmlDocument::Attribute attribute;
            split_name(a[0], namespace_name, local, prefix);
            if (!store(local, attribute.local_name) || !store(prefix, attribute.prefix) ||
                !store(a[1], attribute.value)) {
                return;
            }
            doc.attributes_.push_back(attribute);
            ++node.attribute_count;
        }
        const std::uint32_t index = add_node(node);
        if (index == XmlDocument::kNone) return;
        open.push_back(index);
        last_child.push_back(XmlDocument::kNone);
    }

    void end_element() {
        open_text = XmlDocument::kNone;
        doc.nodes_[open.back()].subtree_end = static_cast<std::uint32_t>(doc.nodes_.size());
        open.pop_back();
        last_child.pop_back();
    }

    void character_data(const char* s, int length) {
        std::string_view piece(s, static_cast<std::size_t>(length));
        if (open_text != XmlDocument::kNone) {
            // Adjacent character data grows the same text node; nothing else
            // has been stored since, so its text ends where the strings end.
            Span ignored;
            if (!store(piece, ignored)) return;
            doc.nodes_[open_text].local_name.length += static_cast<std::uint32_t>(length);
            return;
        }
        XmlDocument::Node node = XmlDocument::make_node(XmlNodeKind::Text);
        if (!store(piece, node.local_name)) return;
        open_text = add_node(node);
    }

    void leaf(XmlNodeKind kind, std::string_view text, std::string_view target = {}) {
        open_text = XmlDocument::kNone;
        XmlDocument::Node node = XmlDocument::make_node(kind);
        if (!store(text, node.local_name) || !store(target, node.prefix)) return;
        add_node(node);
    }
};

namespace {

// Runs one event's work. Expat is C and must not be unwound through: a
// failure to get memory stops the parser from inside the handler, and the
// parse then reports it. After a stop no event does anything.
template <typename Work>
void handle(void* data, Work work) {
    auto& builder = *static_cast<XmlTreeBuilder*>(data);
    if (builder.refused) return;
    try {
        work(builder);
    } catch (const std::bad_alloc&) {
        builder.out_of_memory = true;
        builder.stop(XmlRefusalReason::None);
    }
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    handle(data, [&](XmlTreeBuilder& builder) { builder.start_element(name, atts); });
}
void XMLCALL on_end(void* data, const XML_Char*) {
    handle(data, [](XmlTreeBuilder& builder) { builder.end_element(); });
}
void XMLCALL on_text(void* data, const XML_Char* s, int length) {
    handle(data, [&](XmlTreeBuilder& builder) { builder.character_data(s, length); });
}
void XMLCALL on_comment(void* data, const XML_Char* text) {
    handle(data, [&](XmlTreeBuilder& builder) { builder.leaf(XmlNodeKind::Comment, text); });
}
void XMLCALL on_processing_instruction(void* data, const XML_Char* target, const XML_Char* text) {
    handle(data, [&](XmlTreeBuilder& builder) { builder.leaf(XmlNodeKind::ProcessingInstruction, text, target); });
}
// A document type declaration is refused before anything in it is read, so
// no entity it declares is ever expanded.
void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XmlTreeBuilder*>(data)->stop(XmlRefusalReason::DocumentType);
}

// The parser ready for a new document: the kept one reset, or a new one
// when there is none. Its hash salt, which keeps crafted names from
// flooding its hash tables, is chosen at random once per parser and set
// again after each reset, which would otherwise draw a new one from the
// system for every file.
XML_Parser ready_parser(XML_ParserStruct*& kept, unsigned long& hash_salt) {
    if (kept != nullptr && !XML_ParserReset(kept, "UTF-8")) {
        XML_ParserFree(kept);
        kept = nullptr;
    }
    if (kept == nullptr) {
        // The encoding given here overrides the one the declaration names:
        // the text is read as UTF-8, whatever the file claims.
        kept = XML_ParserCreateNS("UTF-8", kNamespaceSeparator);
        if (kept == nullptr) return nullptr;
        std::random_device random;
        hash_salt = (static_cast<unsigned long>(random()) << 16) ^ random();
        if (hash_salt == 0) hash_salt = 1;  // 0 asks expat to draw one itself
    }
    XML_SetHashSalt(kept, hash_salt);
    XML_SetReturnNSTriplet(kept, 1);
    return kept;
}

}  // namespace

XmlDocument::KeptParser::KeptParser(KeptParser&& other) noexcept
    : parser(std::exchange(other.parser, nullptr)), hash_salt(other.hash_salt) {}

XmlDocument::KeptParser& XmlDocument::KeptParser::operator=(KeptParser&& other) noexcept {
    if (this != &other) {
        if (parser != nullptr) XML_ParserFree(parser);
        parser = std::exchange(other.parser, nullptr);
        hash_salt = other.hash_salt;
    }
    return *this;
}

XmlDocument::KeptParser::~KeptParser() {
    if (parser != nullptr) XML_ParserFree(parser);
}

namespace {

// Expat is fed pieces of this size, read into its own buffer, which the kept
// parser keeps from file to file.
constexpr int kReadPiece = 256 * 1024;

// Storage reserved ahead for a text of this many bytes: enough for the tree
// of a file this size, and never more than a few megabytes whatever the size
// claims, since a file may be refused at its first byte.
constexpr std::size_t kReserveLimit = std::size_t{16} << 20;

}  // namespace

// One parse into a document: the document emptied, the parser ready and the
// builder receiving its events.
struct XmlParse {
    XmlDocument& doc;
    XmlTreeBuilder builder;

    XmlParse(XmlDocument& into, std::size_t expected_bytes)
        : doc(into), builder{into, nullptr, {0}, {XmlDocument::kNone}} {
        doc.nodes_.clear();
        doc.attributes_.clear();
        doc.namespaces_.clear();
        doc.strings_.clear();
        const std::size_t bytes = std::min(expected_bytes, kReserveLimit);
        doc.nodes_.reserve(bytes / 32 + 16);
        doc.attributes_.reserve(bytes / 64 + 16);
        doc.strings_.reserve(bytes);
        doc.nodes_.push_back(XmlDocument::make_node(XmlNodeKind::Document));
        builder.open.reserve(kMaxElementDepth + 2);
        builder.last_child.reserve(kMaxElementDepth + 2);
    }

    // The parser, or nothing when there is no memory for one.
    XML_Parser start() {
        XML_Parser parser = ready_parser(doc.kept_parser_.parser, doc.kept_parser_.hash_salt);
        if (parser == nullptr) return nullptr;
        builder.parser = parser;
        XML_SetUserData(parser, &builder);
        XML_SetElementHandler(parser, on_start, on_end);
        XML_SetCharacterDataHandler(parser, on_text);
        XML_SetCommentHandler(parser, on_comment);
        XML_SetProcessingInstructionHandler(parser, on_processing_instruction);
        XML_SetStartDoctypeDeclHandler(parser, on_doctype);
        return parser;
    }

    // The outcome after a call of the parser that answered `status`; Parsed
    // only when `status` was the last call's, on the text's end.
    XmlParseOutcome outcome(XML_Status status) const {
        if (builder.out_of_memory) return XmlParseOutcome::OutOfMemory;
        if (status != XML_STATUS_OK) {
            return XML_GetErrorCode(builder.parser) == XML_ERROR_NO_MEMORY ? XmlParseOutcome::OutOfMemory
                                                                           : XmlParseOutcome::Refused;
        }
        return builder.refused ? XmlParseOutcome::Refused : XmlParseOutcome::Parsed;
    }

    // The outcome, and on success the tree completed: its subtree ends set
    // and its literal secrets masked (which fails only when the document's
    // storage is full).
    XmlParseOutcome finish(XML_Status status) {
        const XmlParseOutcome result = outcome(status);
        if (result == XmlParseOutcome::Refused && !builder.refused) builder.note_parser_error();
        if (result != XmlParseOutcome::Parsed) return result;
        doc.nodes_[0].subtree_end = static_cast<std::uint32_t>(doc.nodes_.size());
        if (mask_literal_secrets(doc)) return XmlParseOutcome::Parsed;
        if (builder.refusal != nullptr) *builder.refusal = XmlRefusal{XmlRefusalReason::StorageFull, {}, 0, 0, 0};
        return XmlParseOutcome::Refused;
    }
};

Result<XmlDocument> XmlDocument::parse(std::string_view text) {
    XmlDocument doc;
    switch (parse(text, doc)) {
        case XmlParseOutcome::Parsed: return doc;
        case XmlParseOutcome::OutOfMemory: return Error{std::string(kOutOfMemoryError)};
        case XmlParseOutcome::Refused: break;
    }
    return Error{"the XML text is not well-formed"};
}

XmlParseOutcome XmlDocument::parse(std::string_view text, XmlDocument& doc) {
    if (text.size() > kMaxXmlTextBytes || !is_valid_utf8(text)) return XmlParseOutcome::Refused;
    static_assert(kMaxXmlTextBytes <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
    XmlParse run(doc, text.size());
    XML_Parser parser = run.start();
    if (parser == nullptr) return XmlParseOutcome::OutOfMemory;
    return run.finish(XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE));
}

XmlParseOutcome XmlDocument::parse_file(InputFile& file, XmlDocument& doc, XmlRefusal* refusal) {
    const auto refuse = [&](XmlRefusalReason reason) {
        if (refusal != nullptr) *refusal = XmlRefusal{reason, {}, 0, 0, file.error()};
        return XmlParseOutcome::Refused;
    };
    if (!file.is_open()) return refuse(XmlRefusalReason::Unreadable);
    if (file.size() > kMaxXmlTextBytes) return refuse(XmlRefusalReason::TooLarge);
    XmlParse run(doc, static_cast<std::size_t>(file.size()));
    run.builder.refusal = refusal;
    XML_Parser parser = run.start();
    if (parser == nullptr) return XmlParseOutcome::OutOfMemory;
    Utf8Check utf8;
    std::uint64_t total = 0;
    while (true) {
        void* buffer = XML_GetBuffer(parser, kReadPiece);
        if (buffer == nullptr) return XmlParseOutcome::OutOfMemory;
        const std::optional<std::size_t> read = file.read(static_cast<char*>(buffer), kReadPiece);
        if (!read) {
            return is_shortage(file.error()) ? XmlParseOutcome::OutOfMemory : refuse(XmlRefusalReason::Unreadable);
        }
        total += *read;
        // A file that grew past the limit since it was opened.
        if (total > kMaxXmlTextBytes) return refuse(XmlRefusalReason::TooLarge);
        const std::string_view piece(static_cast<const char*>(buffer), *read);
        if (!utf8.feed(piece)) return refuse(XmlRefusalReason::NotUtf8);
        const bool last = *read == 0 || (file.size() > 0 && total == file.size());
        if (last && !utf8.complete()) return refuse(XmlRefusalReason::NotUtf8);
        const XML_Status status = XML_ParseBuffer(parser, static_cast<int>(*read), last ? XML_TRUE : XML_FALSE);
        if (last || status != XML_STATUS_OK) return run.finish(status);
        if (run.builder.refused) return run.finish(status);
    }
}

XmlDocument::StringStore& XmlDocument::StringStore::operator=(const StringStore& other) {
    if (this == &other) return *this;
    StringStore copy;
    copy.reserve(other.size_);
    copy.append(std::string_view(other.data(), other.size_));
    return *this = std::move(copy);
}

XmlDocument::StringStore& XmlDocument::StringStore::operator=(StringStore&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
}

void XmlDocument::StringStore::grow_to(std::size_t bytes) {
    // Uninitialised on purpose: every byte below size_ is written before it
    // is read.
    std::unique_ptr<char[]> grown(new char[bytes]);
    if (size_ != 0) std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = bytes;
}

bool XmlDocument::replace_attribute_value(XmlNode element, std::size_t number, std::string_view value) {
    return append_string(value, attributes_[nodes_[element.index()].first_attribute + number].value);
}

std::vector<XmlAttribute> XmlNode::attributes() const {
    const std::size_t count = attribute_count();
    std::vector<XmlAttribute> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(attribute_at(i));
    return result;
}

}  // namespace tarnwick
