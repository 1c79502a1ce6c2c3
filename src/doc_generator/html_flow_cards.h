// One flow of the HTML report as a collapsible card: its summary with the
// title, file and badges, the keyword badges, the flows it calls and its step
// lines, where code becomes a highlighted block with a Copy button and a flow
// reference becomes a link to the called flow's card.
#pragma once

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

}  // namespace tarnwick
