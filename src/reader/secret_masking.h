// Literal secrets in attribute values: masked in the tree right after a file
// is parsed, so that documents people share carry no password, key or token,
// and every reader of the tree (configuration lines, connector lines, step
// descriptions, flow names) sees the same masked value. A placeholder or an
// expression names where the secret comes from and is shown as written.
#pragma once

#include <string_view>

#include "reader/xml_document.h"

namespace tarnwick {

// What a masked value, or a masked password in a URL, shows in place of the
// secret.
inline constexpr std::string_view kMaskedValue = "********";

// Masks the literal secrets among the attribute values of `doc`, a tree just
// parsed; every test reads the values as written, before any masking.
//
// A name names a secret when, in any ASCII letter case, it holds "password",
// "passwd", "passphrase", "secret" or "credential", or ends in "pwd",
// "token", "apikey", "accesskey", "privatekey", "clientkey",
// "encryptionkey", "signingkey", "authorization", ".key", "-key" or "_key".
//
// Sensitive values: an attribute whose local name, whatever its prefix,
// names a secret; `value` (no prefix) of an element whose `name`, `key` or
// `variableName` (no prefix) names a secret or is "key"; `key` (no prefix)
// of an element in the secure-properties or secure-property-placeholder
// namespace. Such a value becomes kMaskedValue unless it is empty, exactly
// one placeholder ("${", one or more characters other than "}", "}") or
// exactly one expression ("#[" and the bracket that closes it, counting "["
// and "]", at the end).
//
// Every value not masked whole has the password of each
// "scheme://user:password@" in it masked: the scheme is the run of ASCII
// letters, digits, "+", "-" or "." before "://", and the part up to the
// first "@" holds a ":" and no "/", "?", "#" or White_Space character. The
// text between that part's first ":" and the "@" becomes kMaskedValue, also
// when empty, unless it is exactly one placeholder.
//
// False when the document's storage is full.
bool mask_literal_secrets(XmlDocument& doc);

}  // namespace tarnwick
