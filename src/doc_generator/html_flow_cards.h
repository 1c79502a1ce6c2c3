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

}  // namespace tarnwick
