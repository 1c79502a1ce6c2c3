// Literal secrets in the attribute lines of configurations and connector
// operations: shown masked, so that documents people share carry no
// password or key. A placeholder or an expression names where the secret
// comes from and is shown as written.
#pragma once

#include <string_view>

#include "reader/xml_document.h"

namespace tarnwick {

// What a masked value shows in place of the secret.
inline constexpr std::string_view kMaskedValue = "********";

// The namespace of the secure-properties module, whose `key` attribute is
// the encryption key.
inline constexpr std::string_view kSecurePropertiesNamespace = "http://www.mulesoft.org/schema/mule/secure-properties";

// The value of `attribute`, one of `element`'s, as the documents show it:
// kMaskedValue when the attribute is sensitive and its value is literal,
// the value as written otherwise.
//
// Sensitive: a local name that holds "password", "passphrase" or "secret"
// in any ASCII letter case; `key` of an element in the secure-properties
// namespace; `value` of a global-property whose `name` holds one of those
// words, or is "key", or ends in ".key", "-key" or "_key". Not literal: an
// empty value, a whole "${...}" placeholder, a whole "#[...]" expression.
std::string_view shown_attribute_value(XmlNode element, const XmlAttribute& attribute);

}  // namespace tarnwick
