#include "reader/secret_masking.h"

#include <array>

#include "model/text_utils.h"

namespace tarnwick {

namespace {

constexpr std::array<std::string_view, 3> kSecretWords{"password", "passphrase", "secret"};

// The suffixes by which a global property's name marks a key.
constexpr std::array<std::string_view, 3> kKeySuffixes{".key", "-key", "_key"};

// Whether `text` holds the lower-case `word` in any ASCII letter case.
bool contains_ascii_insensitive(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < word.size() && ascii_lower(text[at + i]) == word[i]) ++i;
        if (i == word.size()) return true;
    }
    return false;
}

bool names_a_secret(std::string_view name) {
    for (std::string_view word : kSecretWords) {
        if (contains_ascii_insensitive(name, word)) return true;
    }
    return false;
}

bool names_a_key(std::string_view name) {
    if (name == "key") return true;
    for (std::string_view suffix : kKeySuffixes) {
        if (name.ends_with(suffix)) return true;
    }
    return false;
}

bool is_sensitive(XmlNode element, std::string_view attribute_name) {
    if (names_a_secret(attribute_name)) return true;
    if (attribute_name == "key") return element.namespace_name() == kSecurePropertiesNamespace;
    if (attribute_name == "value" && element.local_name() == "global-property") {
        const std::string_view property = element.attribute("name").value_or(std::string_view());
        return names_a_secret(property) || names_a_key(property);
    }
    return false;
}

// An empty value, a whole placeholder or a whole expression: no secret.
bool is_literal(std::string_view value) {
    if (value.empty()) return false;
    if (value.starts_with("${") && value.ends_with('}')) return false;
    if (value.starts_with("#[") && value.ends_with(']')) return false;
    return true;
}

}  // namespace

std::string_view shown_attribute_value(XmlNode element, const XmlAttribute& attribute) {
    if (is_literal(attribute.value) && is_sensitive(element, attribute.local_name)) return kMaskedValue;
    return attribute.value;
}

}  // namespace tarnwick
