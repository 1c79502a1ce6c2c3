// A compact, read-only XML document tree, built by a strict namespace-aware
// parse. Elements, text, comments and processing instructions are kept in
// document order; adjacent character data (CDATA included) is one text node.
// Nodes and strings live in two arrays per document, so a tree costs little
// more than its file and is released in one piece.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "reader/xml_refusal.h"

struct XML_ParserStruct;  // the XML parser, known only to xml_document.cpp

namespace tarnwick {

// `None` is the kind of an empty handle, such as the first child of a node
// without children.
enum class XmlNodeKind : std::uint8_t { Document, Element, Text, Comment, ProcessingInstruction, None };

// Files whose elements nest deeper than this are refused (the root is level 1).
inline constexpr std::size_t kMaxElementDepth = 256;

// The longest text the parser takes, in bytes. A file larger than this is
// refused by its size, before a byte of it is read.
inline constexpr std::size_t kMaxXmlTextBytes = 0x7FFFFFFF;

// What became of a parse: a document; a text refused as the reader refuses
// it; or no memory left to go on, which says nothing about the text.
enum class XmlParseOutcome : std::uint8_t { Parsed, Refused, OutOfMemory };

class InputFile;
class XmlDocument;

struct XmlAttribute {
    std::string_view local_name;
    std::string_view prefix;  // as written; empty when none
    std::string_view value;
};

// A handle to one node of a document; cheap to copy, valid while the
// document lives. An empty handle (valid() is false) is safe to ask: it has
// kind None, no name, attribute, text, child or sibling, and an empty
// subtree.
class XmlNode {
public:
    XmlNodeKind kind() const;
    bool is_element() const { return kind() == XmlNodeKind::Element; }

    // The element's local name, and its prefix as written (empty for none,
    // also in a default namespace).
    std::string_view local_name() const;
    std::string_view prefix() const;
    // The element's namespace name (the URI its prefix, or the default
    // namespace, is bound to); empty when it is in no namespace.
    std::string_view namespace_name() const;

    // The value of the attribute of this local name among the attributes
    // written without a prefix.
    std::optional<std::string_view> attribute(std::string_view name) const;
    // Every attribute in document order; namespace declarations are not
    // attributes.
    std::vector<XmlAttribute> attributes() const;
    std::size_t attribute_count() const;
    // The attribute at `number` (below attribute_count()) in document order.
    XmlAttribute attribute_at(std::size_t number) const;

    // An element's text is that of its first child when it is a text node;
    // a text or comment node's text is its own; others have none.
    std::optional<std::string_view> text() const;

    // Children in document order, of every kind.
    XmlNode first_child() const;
    XmlNode next_sibling() const;
    bool valid() const { return doc_ != nullptr; }

    // This node and every node below it, in document order, are the nodes
    // from index() up to subtree_end() of the document.
    std::uint32_t index() const { return index_; }
    std::uint32_t subtree_end() const;
    // The node at `index` of the same document.
    XmlNode node_at(std::uint32_t index) const { return XmlNode(doc_, index); }

private:
    friend class XmlDocument;
    XmlNode(const XmlDocument* doc, std::uint32_t index) : doc_(doc), index_(index) {}
    XmlNode() = default;
    const XmlDocument* doc_ = nullptr;
    std::uint32_t index_ = 0;
};

class XmlDocument {
public:
    // Parses UTF-8 text. Fails for text that is not well-formed XML with
    // namespaces, that holds a document type declaration, that nests deeper
    // than kMaxElementDepth, or that has no root element. A leading UTF-8
    // byte-order mark is skipped; the encoding named in the declaration is
    // not consulted.
    static Result<XmlDocument> parse(std::string_view text);
    // The same parse into `doc`, whose earlier content is dropped and whose
    // storage is reused, so that reading file after file allocates only for
    // a file larger than any before it. Unless the outcome is Parsed, the
    // document is unspecified.
    static XmlParseOutcome parse(std::string_view text, XmlDocument& doc);
    // The same parse of the rest of `file`, read piece by piece into one
    // buffer that the document's parser keeps from file to file, so that a
    // file costs its tree and not its text as well, and a file that is not
    // well-formed is refused at its first error without reading the rest.
    // Refused too: a file larger than kMaxXmlTextBytes (by its size, before
    // the first read), one whose bytes are not valid UTF-8, one that cannot
    // be read. When `refusal` is given, a refused file's reason is put
    // there.
    static XmlParseOutcome parse_file(InputFile& file, XmlDocument& doc, XmlRefusal* refusal = nullptr);

    XmlNode document() const { return XmlNode(this, 0); }
    XmlNode node(std::uint32_t index) const { return XmlNode(this, index); }
    std::uint32_t node_count() const { return static_cast<std::uint32_t>(nodes_.size()); }

    // Gives the attribute at `number` of `element`, an element of this
    // document, the value `value`, which must not lie in this document. For
    // the masking of literal secrets, which the parse runs on every new tree.
    // False when the document's storage is full; the value is then unchanged.
    bool replace_attribute_value(XmlNode element, std::size_t number, std::string_view value);

private:
    friend class XmlNode;
    friend struct XmlTreeBuilder;
    friend struct XmlParse;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Node {
        XmlNodeKind kind = XmlNodeKind::Element;
        std::uint32_t namespace_name = 0;  // element: 0 for none, else 1 + its index in namespaces_
        std::uint32_t next_sibling = kNone;
        std::uint32_t first_child = kNone;
        std::uint32_t subtree_end = 0;
        Span local_name;  // element: local name; text, comment, PI: its text
        Span prefix;
        std::uint32_t first_attribute = 0;
        std::uint32_t attribute_count = 0;
    };
    static Node make_node(XmlNodeKind kind) {
        Node node;
        node.kind = kind;
        return node;
    }
    struct Attribute {
        Span local_name;
        Span prefix;
        Span value;
    };

    std::string_view view(Span span) const { return std::string_view(strings_.data() + span.offset, span.length); }
    // Appends `s` to the strings and points `span` at it; false when the
    // strings would outgrow their 32-bit offsets.
    bool append_string(std::string_view s, Span& span) {
        if (s.size() > kMaxStringBytes - strings_.size()) return false;
        span.offset = static_cast<std::uint32_t>(strings_.size());
        span.length = static_cast<std::uint32_t>(s.size());
        strings_.append(s);
        return true;
    }
    static constexpr std::size_t kMaxStringBytes = 0xFFFFFFFFu;

    // The strings of a document, one after the other. Every node and
    // attribute adds two or three of them, so an append is a plain copy
    // into room grown by doubling, and the room is never zero-filled.
    class StringStore {
    public:
        StringStore() = default;
        StringStore(const StringStore& other) { *this = other; }
        StringStore& operator=(const StringStore& other);
        StringStore(StringStore&& other) noexcept { *this = std::move(other); }
        StringStore& operator=(StringStore&& other) noexcept;
        ~StringStore() = default;

        std::size_t size() const { return size_; }
        const char* data() const { return bytes_.get(); }
        void clear() { size_ = 0; }
        // Room for `bytes` in all without growing again.
        void reserve(std::size_t bytes) {
            if (bytes > capacity_) grow_to(bytes);
        }
        void append(std::string_view s) {
            if (s.empty()) return;
            if (s.size() > capacity_ - size_) grow_to(std::max(capacity_ * 2, size_ + s.size()));
            std::memcpy(bytes_.get() + size_, s.data(), s.size());
            size_ += s.size();
        }

    private:
        void grow_to(std::size_t bytes);
        std::unique_ptr<char[]> bytes_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    // The parser of the last parse into this document, reset and used again
    // by the next one instead of being created anew for every file. A copy of
    // the document starts without one.
    class KeptParser {
    public:
        KeptParser() = default;
        KeptParser(const KeptParser&) {}
        KeptParser& operator=(const KeptParser&) { return *this; }
        KeptParser(KeptParser&& other) noexcept;
        KeptParser& operator=(KeptParser&& other) noexcept;
        ~KeptParser();

        XML_ParserStruct* parser = nullptr;
        unsigned long hash_salt = 0;  // chosen at random when the parser is created
    };

    std::vector<Node> nodes_;
    std::vector<Attribute> attributes_;
    std::vector<Span> namespaces_;  // each namespace name of the document, once
    StringStore strings_;
    KeptParser kept_parser_;
};

// The accessors, inline: the reader asks them for every node of every file.

inline XmlNodeKind XmlNode::kind() const { return doc_ == nullptr ? XmlNodeKind::None : doc_->nodes_[index_].kind; }

inline std::string_view XmlNode::local_name() const {
    return is_element() ? doc_->view(doc_->nodes_[index_].local_name) : std::string_view();
}

inline std::string_view XmlNode::prefix() const {
    return is_element() ? doc_->view(doc_->nodes_[index_].prefix) : std::string_view();
}

inline std::string_view XmlNode::namespace_name() const {
    if (doc_ == nullptr) return {};
    const std::uint32_t number = doc_->nodes_[index_].namespace_name;
    return number == 0 ? std::string_view() : doc_->view(doc_->namespaces_[number - 1]);
}

inline std::optional<std::string_view> XmlNode::attribute(std::string_view name) const {
    if (doc_ == nullptr) return std::nullopt;
    const XmlDocument::Node& node = doc_->nodes_[index_];
    for (std::uint32_t i = 0; i < node.attribute_count; ++i) {
        const XmlDocument::Attribute& a = doc_->attributes_[node.first_attribute + i];
        if (a.prefix.length == 0 && doc_->view(a.local_name) == name) return doc_->view(a.value);
    }
    return std::nullopt;
}

inline std::size_t XmlNode::attribute_count() const {
    return doc_ == nullptr ? 0 : doc_->nodes_[index_].attribute_count;
}

inline XmlAttribute XmlNode::attribute_at(std::size_t number) const {
    const XmlDocument::Attribute& a = doc_->attributes_[doc_->nodes_[index_].first_attribute + number];
    return {doc_->view(a.local_name), doc_->view(a.prefix), doc_->view(a.value)};
}

inline std::optional<std::string_view> XmlNode::text() const {
    if (doc_ == nullptr) return std::nullopt;
    const XmlDocument::Node& node = doc_->nodes_[index_];
    switch (node.kind) {
        case XmlNodeKind::Element: {
            if (node.first_child == XmlDocument::kNone) return std::nullopt;
            const XmlDocument::Node& child = doc_->nodes_[node.first_child];
            if (child.kind != XmlNodeKind::Text) return std::nullopt;
            return doc_->view(child.local_name);
        }
        case XmlNodeKind::Text:
        case XmlNodeKind::Comment: return doc_->view(node.local_name);
        default: return std::nullopt;
    }
}

inline XmlNode XmlNode::first_child() const {
    if (doc_ == nullptr) return {};
    const std::uint32_t child = doc_->nodes_[index_].first_child;
    return child == XmlDocument::kNone ? XmlNode() : XmlNode(doc_, child);
}

inline XmlNode XmlNode::next_sibling() const {
    if (doc_ == nullptr) return {};
    const std::uint32_t next = doc_->nodes_[index_].next_sibling;
    return next == XmlDocument::kNone ? XmlNode() : XmlNode(doc_, next);
}

inline std::uint32_t XmlNode::subtree_end() const {
    return doc_ == nullptr ? index_ : doc_->nodes_[index_].subtree_end;
}

}  // namespace tarnwick
