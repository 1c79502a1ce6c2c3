#include "reader/secret_masking.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"

namespace tarnwick {

namespace {

// A name that holds one of these words names a secret.
constexpr std::array<std::string_view, 5> kSecretWords{"password", "passwd", "passphrase", "secret", "credential"};

// A name that ends in one of these names a secret.
constexpr std::array<std::string_view, 12> kSecretEndings{
    "pwd",           "token",      "apikey",        "accesskey", "privatekey", "clientkey",
    "encryptionkey", "signingkey", "authorization", ".key",      "-key",       "_key",
};

// Attributes whose value says what the element's `value` holds.
constexpr std::array<std::string_view, 3> kValueNamingAttributes{"name", "key", "variableName"};

// Elements whose `key` is the key that decrypts the secure properties.
constexpr std::array<std::string_view, 2> kSecurePropertiesNamespaces{
    "http://www.mulesoft.org/schema/mule/secure-properties",
    "http://www.mulesoft.org/schema/mule/secure-property-placeholder",
};

// Whether `text` at `at` holds the lower-case `word` in any ASCII letter case.
bool holds_word_at(std::string_view text, std::size_t at, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (ascii_lower(text[at + i]) != word[i]) return false;
    }
    return true;
}

// Whether `c`, lower-cased, is a letter that `words` start (or, with
// `last`, end) with: a name is compared with the words only where it holds
// such a letter, which few attribute names do.
template <std::size_t kCount>
constexpr bool is_edge_letter(char c, const std::array<std::string_view, kCount>& words, bool last) {
    for (std::string_view word : words) {
        if ((last ? word.back() : word.front()) == c) return true;
    }
    return false;
}

// Whether `text` holds one of the secret words.
bool holds_secret_word(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char first = ascii_lower(text[at]);
        if (!is_edge_letter(first, kSecretWords, false)) continue;
        for (std::string_view word : kSecretWords) {
            if (at + word.size() <= text.size() && holds_word_at(text, at, word)) return true;
        }
    }
    return false;
}

bool ends_in_secret_ending(std::string_view text) {
    if (text.empty() || !is_edge_letter(ascii_lower(text.back()), kSecretEndings, true)) return false;
    for (std::string_view ending : kSecretEndings) {
        if (text.size() >= ending.size() && holds_word_at(text, text.size() - ending.size(), ending)) return true;
    }
    return false;
}

// With `bare_key`, the name "key" itself names a secret too.
bool is_secret_like(std::string_view name, bool bare_key) {
    if (holds_secret_word(name) || ends_in_secret_ending(name)) return true;
    return bare_key && name.size() == 3 && holds_word_at(name, 0, "key");
}

bool is_whole_placeholder(std::string_view value) {
    return value.size() >= 4 && value.starts_with("${") && value.find('}', 2) == value.size() - 1;
}

bool is_whole_expression(std::string_view value) {
    if (!value.starts_with("#[")) return false;
    std::size_t depth = 1;
    for (std::size_t i = 2; i < value.size(); ++i) {
        if (value[i] == '[') {
            ++depth;
        } else if (value[i] == ']' && --depth == 0) {
            return i == value.size() - 1;
        }
    }
    return false;
}

// Empty, a placeholder or an expression: a value that names where the secret
// comes from rather than the secret.
bool is_kept_whole(std::string_view value) {
    return value.empty() || is_whole_placeholder(value) || is_whole_expression(value);
}

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Where the password of the user information that starts at `from` (right
// after "://") begins: after the first ":" before `at_sign`, the first "@".
// npos when that part holds no ":", or holds "/", "?", "#" or white space,
// which mean it is no user information.
std::size_t password_start(std::string_view value, std::size_t from, std::size_t at_sign) {
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = from; i < at_sign; ++i) {
        const char c = value[i];
        if (c == '/' || c == '?' || c == '#') return std::string_view::npos;
        if (c == ':' && colon == std::string_view::npos) colon = i;
        // Only a control, a space or a byte of a longer sequence can begin
        // white space.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte <= 0x20 || byte >= 0x80) && white_space_length(value.substr(i, at_sign - i)) != 0) {
            return std::string_view::npos;
        }
    }
    return colon == std::string_view::npos ? colon : colon + 1;
}

// Masks the password of every "scheme://user:password@" in `value` into
// `masked`; true when anything changed. Each "://" is looked at once and the
// first "@" after it is searched for only when the last one found lies
// before it, so a value is read a bounded number of times.
bool mask_url_passwords(std::string_view value, std::string& masked) {
    std::size_t copied = 0;  // how much of `value` is in `masked`
    std::size_t at_sign = 0;
    bool changed = false;
    for (std::size_t separator = value.find("://"); separator != std::string_view::npos;
         separator = value.find("://", separator + 3)) {
        const std::size_t from = separator + 3;
        if (separator == 0 || !is_scheme_char(value[separator - 1])) continue;
        if (at_sign < from) at_sign = value.find('@', from);
        if (at_sign == std::string_view::npos) break;
        const std::size_t start = password_start(value, from, at_sign);
        if (start == std::string_view::npos || is_whole_placeholder(value.substr(start, at_sign - start))) continue;
        if (!changed) masked.clear();
        masked.append(value, copied, start - copied);
        masked += kMaskedValue;
        copied = at_sign;
        changed = true;
    }
    if (changed) masked.append(value, copied);
    return changed;
}

bool in_secure_properties(XmlNode element) {
    for (std::string_view name : kSecurePropertiesNamespaces) {
        if (element.namespace_name() == name) return true;
    }
    return false;
}

// Whether `element` has a `name`, `key` or `variableName` that names a secret.
bool names_a_secret_value(XmlNode element) {
    const std::size_t count = element.attribute_count();
    for (std::size_t i = 0; i < count; ++i) {
        const XmlAttribute attribute = element.attribute_at(i);
        if (!attribute.prefix.empty()) continue;
        for (std::string_view naming : kValueNamingAttributes) {
            if (attribute.local_name == naming && is_secret_like(attribute.value, true)) return true;
        }
    }
    return false;
}

bool is_sensitive(XmlNode element, const XmlAttribute& attribute) {
    if (is_secret_like(attribute.local_name, false)) return true;
    if (!attribute.prefix.empty()) return false;
    if (attribute.local_name == "value") return names_a_secret_value(element);
    if (attribute.local_name == "key") return in_secure_properties(element);
    return false;
}

}  // namespace

bool mask_literal_secrets(XmlDocument& doc) {
    // The new values of one element's attributes, set once every attribute of
    // the element has been looked at as written.
    std::vector<std::pair<std::size_t, std::string>> masked;
    std::string url_masked;
    const std::uint32_t end = doc.node_count();
    for (std::uint32_t index = 0; index < end; ++index) {
        const XmlNode element = doc.node(index);
        if (!element.is_element()) continue;
        const std::size_t count = element.attribute_count();
        for (std::size_t i = 0; i < count; ++i) {
            const XmlAttribute attribute = element.attribute_at(i);
            if (is_sensitive(element, attribute) && !is_kept_whole(attribute.value)) {
                masked.emplace_back(i, kMaskedValue);
            } else if (mask_url_passwords(attribute.value, url_masked)) {
                masked.emplace_back(i, std::move(url_masked));
            }
        }
        for (const auto& [number, value] : masked) {
            if (!doc.replace_attribute_value(element, number, value)) return false;
        }
        masked.clear();
    }
    return true;
}

}  // namespace tarnwick
