// One flow of the HTML report as a collapsible card: its summary with the
// title, file and badges, the keyword badges, the flows it calls and its step
// lines, where code becomes a highlighted block with a Copy button and a flow
// reference becomes a link to the called flow's card. Also the escaping that
// the whole report applies to texts taken from the project.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/mule_model.h"

namespace tarnwick {

// Appends the card of `flow` to `page`.
void render_flow_card(const MuleFlow& flow, std::string& page);

// The keyword badges of a flow's step lines ("DB", "DW", "ERROR", "HTTP",
// "SALESFORCE", "SCRIPT", "SQS"), sorted and each once.
std::vector<std::string> collect_step_badges(const std::vector<std::string>& steps);

// Appends one step line as a code block (a line carrying DataWeave or script
// code) or as a plain step box.
void render_step(std::string_view step_line, std::string& page);

// Turns the flow reference of an already escaped step line into a link to the
// called flow's card; a line without a reference comes back unchanged.
std::string link_flow_references(std::string_view line);

// "&", "<", ">" and the double quote as character references; nothing else
// changes.
std::string escape_html(std::string_view text);

// The same escaping, appended to `out` instead of returned.
void append_escaped_html(std::string_view text, std::string& out);

// The escaping of a link target (a fragment such as "#orders"): escape_html's,
// and each tab, line feed, form feed, carriage return and space
// percent-encoded ("%09", "%0A", "%0C", "%0D", "%20"), which browsers would
// otherwise drop from the target. Ids and texts keep escape_html's form.
void append_escaped_href(std::string_view text, std::string& out);

// Appends `text` to `out` with each "{}" replaced by the next of `values`.
void append_filled(std::string& out, std::string_view text, std::initializer_list<std::string_view> values);

// The number of "{}" holes in a page text.
constexpr std::size_t count_holes(std::string_view text) {
    std::size_t holes = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++holes;
    return holes;
}

// A page text cut at its "{}" holes into `N` pieces, so that the writers can
// append each value straight into the page between the pieces. Meant for
// constant texts: `kPieces = split_at_holes<count_holes(kText) + 1>(kText)`;
// a count that does not fit the text stops the compilation there.
template <std::size_t N>
constexpr std::array<std::string_view, N> split_at_holes(std::string_view text) {
    if (count_holes(text) + 1 != N) std::abort();
    std::array<std::string_view, N> pieces{};
    std::size_t from = 0;
    for (std::size_t k = 0; k + 1 < N; ++k) {
        const std::size_t at = text.find("{}", from);
        pieces[k] = text.substr(from, at - from);
        from = at + 2;
    }
    pieces[N - 1] = text.substr(from);
    return pieces;
}

// The fixed texts of a card, in the order that a full card holds them; each
// "{}" hole takes the value that the comment names. They stand here so that
// the tests of the filling compare against the writer's own texts.

// The card head. Values: name (the card's id), flow_type, name, file_name,
// the flow-kind badge, trigger, number of steps, number of dependencies.
// U+1F4C4 (page) stands before the file name.
inline constexpr std::string_view kCardHead =
    "\n\t\t<details class=\"flow-card\" id=\"{}\" open>\n\n\t\t<summary class=\"flow-summary\">\n\n\t\t"
    "<div class=\"flow-title\">\n\t\t{}: {}\n\t\t</div>\n\n\t\t<div style=\"\n\t\tmargin-top:8px;\n\t\t"
    "font-size:13px;\n\t\tcolor:#94a3b8;\n\t\t\">\n\t\t\xF0\x9F\x93\x84 {}\n\t\t</div>\n\n\t\t"
    "<div class=\"badge-row\">\n\n\t\t<span class=\"badge badge-flow\">\n\t\t{}\n\t\t</span>\n\n\t\t"
    "<span class=\"badge badge-trigger\">\n\t\t{}\n\t\t</span>\n\n\t\t<span class=\"badge badge-meta\">\n\t\t"
    "{} Steps\n\t\t</span>\n\n\t\t<span class=\"badge badge-meta\">\n\t\t{} Dependencies\n\t\t</span>\n\n\t\t"
    "</div>\n\n\t\t</summary>\n\n\t\t<div class=\"flow-content\">\n\t\t";

inline constexpr std::string_view kBadgeRowStart = "<div class=\"badge-row\">";
inline constexpr std::string_view kKeywordBadge = "\n\t\t<span class=\"badge badge-meta\">\n\t\t{}\n\t\t</span>\n\t\t";
inline constexpr std::string_view kBadgeRowEnd = "</div>";

inline constexpr std::string_view kDependenciesHeader =
    "<div class=\"section-header\">\n\t\t\tDependencies\n\t\t\t</div>";
// U+1F517 (link) stands before the dependency's name.
inline constexpr std::string_view kDependencyBox =
    "\n\t\t\t\t<div class=\"step\">\n\t\t\t\t\xF0\x9F\x94\x97 {}\n\t\t\t\t</div>\n\t\t\t\t";
inline constexpr std::string_view kStepsHeader = "<div class=\"section-header\">\n\t\tFlow Steps\n\t\t</div>";
inline constexpr std::string_view kCardEnd = "\n\t\t</div>\n\t\t</details>\n\t\t";

// Values: the label, the language class, the code.
inline constexpr std::string_view kCodeBlock =
    "\n\t\t\t\t<div class=\"step\">\n\n\t\t\t\t<div style=\"\n\t\t\t\tfont-weight:600;\n\t\t\t\t"
    "margin-bottom:14px;\n\t\t\t\t\">\n\t\t\t\t{}\n\t\t\t\t</div>\n\n\t\t\t\t<div class=\"code-wrapper\">\n\n\t\t\t\t"
    "<button\n\t\t\t\tclass=\"copy-btn\"\n\t\t\t\tonclick=\"copyCode(this)\">\n\t\t\t\tCopy\n\t\t\t\t</button>\n\n\t\t\t\t"
    "<pre class=\"dw-block\">\n\t\t\t\t<code class=\"{}\">{}</code>\n\t\t\t\t</pre>\n\n\t\t\t\t</div>\n\n\t\t\t\t"
    "</div>\n\t\t\t\t";
inline constexpr std::string_view kPlainStep = "\n\t\t\t\t<div class=\"step\">{}</div>\n\t\t\t\t";

// Values: the flow's name as a link target, then as the text.
inline constexpr std::string_view kFlowLink = "<a href=\"#{}\" style=\"color:#60a5fa;text-decoration:none;\">{}</a>";

}  // namespace tarnwick
