// The HTML report: one self-contained page with a dark look, a sidebar with a
// flow search and one link per flow, the global configurations as cards and
// every flow as a collapsible card. Only the syntax highlighter comes from
// outside, pinned by Subresource Integrity.
#pragma once

#include <string>
#include <string_view>

#include "model/mule_model.h"

namespace tarnwick {

// The whole page of `project`. Cannot fail.
std::string build_html_page(const MuleProject& project);

// The fixed texts around the filled parts of the page: the sidebar with one
// link per flow, the configuration cards and the flow cards, in page order;
// each "{}" hole takes the value that the comment names. They stand here so
// that the tests of the filling compare against the writer's own texts.
inline constexpr std::string_view kSidebarStart =
    "\n\t<div class=\"sidebar\">\n\n\t<h2>Flows</h2>\n\n\t<input\n\tclass=\"sidebar-search\"\n\tid=\"searchBox\"\n\t"
    "placeholder=\"Search flows...\"\n\tonkeyup=\"searchFlows()\"\n\t/>\n\t\n\t<div class=\"search-hint\">\n\t"
    "Search flows, connectors, scripts...\n\t</div>\n\n\t";
// Values: the flow's name as a link target, then as the text.
inline constexpr std::string_view kSidebarLink = "<a href=\"#{}\">{}</a>";
inline constexpr std::string_view kSidebarEnd = "</div>";

inline constexpr std::string_view kContentStart = "\n\t<div class=\"content\">\n\t";
inline constexpr std::string_view kConfigurationsHeading = "\n\t<h1>Global Configurations</h1>\n\t";
// Values: name and config_type.
inline constexpr std::string_view kConfigCardStart = "\n\t<div class=\"config-card\">\n\n\t<h2>{} ({})</h2>\n\t";
inline constexpr std::string_view kConfigAttribute = "<div>{}</div>";
inline constexpr std::string_view kConfigCardEnd = "</div>";
inline constexpr std::string_view kFlowsHeading = "\n\t<h1>Flows</h1>\n\t";

}  // namespace tarnwick
