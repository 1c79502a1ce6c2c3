// Why the reader refused a file. The reader only records it, and only when
// asked: the product says nothing about refused files, while a developer's
// tool may print the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

enum class XmlRefusalReason : std::uint8_t {
    None,
    NotWellFormed,    // the parser's error, with its message and position
    DocumentType,     // a document type declaration, where the parser meets it (the end of its start)
    TooDeep,          // an element deeper than the nesting limit, at its start
    NotUtf8,          // bytes that are not valid UTF-8
    TooLarge,         // larger than the parser takes
    Unreadable,       // could not be opened or read, with the system's error
    NotARegularFile,  // a folder or device named like an XML file
    StorageFull,      // more than the document's storage can hold
};

struct XmlRefusal {
    XmlRefusalReason reason = XmlRefusalReason::None;
    std::string_view parser_message;  // NotWellFormed: the parser's own text, which outlives the parse
    std::uint64_t line = 0;           // 1 for the first line; 0 when not known
    std::uint64_t column = 0;         // in characters, 1 for a line's first; 0 when not known
    int os_error = 0;                 // Unreadable: the system's error code, when it gave one
};

// The reason as one line of text, such as "not well-formed (mismatched tag)
// at line 3, column 7".
std::string refusal_text(const XmlRefusal& refusal);

}  // namespace tarnwick
