// The fixed texts of the HTML report, shared by its writers and by the tests
// of the filling, which compare against the writers' own texts. Internal to
// the HTML writers: the next layer calls build_html_page alone.
#pragma once

#include <string_view>

namespace tarnwick {

// The fixed texts around the filled parts of the page: the sidebar with one
// link per flow, the configuration cards and the flow cards, in page order;
// each "{}" hole takes the value that the comment names.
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

// The fixed texts of a card, in the order that a full card holds them; each
// "{}" hole takes the value that the comment names.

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
