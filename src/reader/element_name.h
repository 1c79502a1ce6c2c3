// Element names as the reader's tables compare them, in one place for the
// scan, the describer and the rules it calls. A key that holds a colon
// ("http:listener") is compared with the qualified name as written: it needs
// that prefix exactly as the file writes it. A key without a colon is
// compared with the local name, whatever the prefix. Comparison is exact and
// case-sensitive. The namespace-aware parse refuses a name with a second
// colon, so a local name never holds one.
#pragma once

#include <string_view>

#include "reader/xml_document.h"

namespace tarnwick {

// An element's name as written: its prefix (empty when none, also in a
// default namespace) and its local name.
struct ElementName {
    std::string_view prefix;
    std::string_view local;
};

inline ElementName element_name(XmlNode element) { return ElementName{element.prefix(), element.local_name()}; }

// A table key, split at its colon once, when the table is built.
struct ElementNameKey {
    std::string_view prefix;
    std::string_view local;
    bool qualified = false;

    constexpr ElementNameKey(const char* key) : ElementNameKey(std::string_view(key)) {}
    constexpr ElementNameKey(std::string_view key) {
        const std::size_t colon = key.find(':');
        qualified = colon != std::string_view::npos;
        prefix = qualified ? key.substr(0, colon) : std::string_view();
        local = qualified ? key.substr(colon + 1) : key;
    }

    bool matches(ElementName name) const { return local == name.local && (!qualified || prefix == name.prefix); }
    bool matches(XmlNode element) const { return matches(element_name(element)); }
};

// The qualified name as written, split at its colon: the prefix before it and
// the local name after it. A name without a prefix holds no colon and is all
// `before`, with the empty text `after`.
struct ColonSplit {
    std::string_view before;
    std::string_view after;
};

inline ColonSplit split_at_colon(ElementName name) {
    if (name.prefix.empty()) return ColonSplit{name.local, std::string_view()};
    return ColonSplit{name.prefix, name.local};
}

}  // namespace tarnwick
