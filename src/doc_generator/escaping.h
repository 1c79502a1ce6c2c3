// The escaping of the texts that the writers take from the project: the
// HTML report's texts, code and link targets, the JSON document's strings and
// the DOCX document's run texts. Each appends to `out`, so a writer escapes
// straight into its document.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// HTML text and attribute values: "&" becomes "&amp;", "<" "&lt;", ">" "&gt;"
// and the double quote "&quot;"; every other byte stays as it is.
void append_escaped_html(std::string_view text, std::string& out);
// The same escaping, returned.
std::string escape_html(std::string_view text);

// HTML code inside <code>: "&", "<" and ">" as append_escaped_html has them;
// the double quote stays, so code reads as it was written.
void append_escaped_code(std::string_view code, std::string& out);

// An HTML link target (a fragment such as "#orders"): append_escaped_html's
// replacements, and tab, line feed, form feed, carriage return and space
// become "%09", "%0A", "%0C", "%0D" and "%20", which browsers would otherwise
// drop from the target. Ids and texts keep append_escaped_html's form.
void append_escaped_href(std::string_view text, std::string& out);
// The white space of append_escaped_href alone, for a name taken from an
// already escaped text.
void append_encoded_white_space(std::string_view text, std::string& out);

// A JSON string, quotation marks included, as the JSON library's dump writes
// it: "\b", "\t", "\n", "\f", "\r", "\"" and "\\" as short escapes, the other
// control characters below 0x20 as lower-case "\u00XX", and every other
// byte, the solidus and non-ASCII among them, as it is. Returns false, with
// `out` partly written, when the text is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text);

// A DOCX run text: carriage returns and line feeds removed; "&" becomes
// "&amp;", "<" "&lt;", ">" "&gt;", the double quote "&quot;" and the
// apostrophe "&apos;"; characters that XML 1.0 does not allow in a document
// (C0 controls other than tab, line feed and carriage return; U+FFFE, U+FFFF;
// bytes that are not UTF-8) become U+FFFD, so the written part stays
// well-formed whatever the text holds. With `expand_tabs` every tab becomes
// four spaces; otherwise it stays.
void append_run_text(std::string& out, std::string_view text, bool expand_tabs = false);
// The same conversion, returned.
std::string docx_run_text(std::string_view text);

}  // namespace tarnwick
