#include "doc_generator/html_flow_cards.h"

#include <algorithm>

namespace tarnwick {
namespace {

// The card head. Values: name (the card's id), flow_type, name, file_name,
// the flow-kind badge, trigger, number of steps, number of dependencies.
// U+1F4C4 (page) stands before the file name.
constexpr std::string_view kCardHead =
    "\n\t\t<details class=\"flow-card\" id=\"{}\" open>\n\n\t\t<summary class=\"flow-summary\">\n\n\t\t"
    "<div class=\"flow-title\">\n\t\t{}: {}\n\t\t</div>\n\n\t\t<div style=\"\n\t\tmargin-top:8px;\n\t\t"
    "font-size:13px;\n\t\tcolor:#94a3b8;\n\t\t\">\n\t\t\xF0\x9F\x93\x84 {}\n\t\t</div>\n\n\t\t"
    "<div class=\"badge-row\">\n\n\t\t<span class=\"badge badge-flow\">\n\t\t{}\n\t\t</span>\n\n\t\t"
    "<span class=\"badge badge-trigger\">\n\t\t{}\n\t\t</span>\n\n\t\t<span class=\"badge badge-meta\">\n\t\t"
    "{} Steps\n\t\t</span>\n\n\t\t<span class=\"badge badge-meta\">\n\t\t{} Dependencies\n\t\t</span>\n\n\t\t"
    "</div>\n\n\t\t</summary>\n\n\t\t<div class=\"flow-content\">\n\t\t";

constexpr std::string_view kBadgeRowStart = "<div class=\"badge-row\">";
constexpr std::string_view kKeywordBadge = "\n\t\t<span class=\"badge badge-meta\">\n\t\t{}\n\t\t</span>\n\t\t";
constexpr std::string_view kBadgeRowEnd = "</div>";

constexpr std::string_view kDependenciesHeader =
    "<div class=\"section-header\">\n\t\t\tDependencies\n\t\t\t</div>";
// U+1F517 (link) stands before the dependency's name.
constexpr std::string_view kDependencyBox =
    "\n\t\t\t\t<div class=\"step\">\n\t\t\t\t\xF0\x9F\x94\x97 {}\n\t\t\t\t</div>\n\t\t\t\t";
constexpr std::string_view kStepsHeader = "<div class=\"section-header\">\n\t\tFlow Steps\n\t\t</div>";
constexpr std::string_view kCardEnd = "\n\t\t</div>\n\t\t</details>\n\t\t";

// Values: the label, the language class, the code.
constexpr std::string_view kCodeBlock =
    "\n\t\t\t\t<div class=\"step\">\n\n\t\t\t\t<div style=\"\n\t\t\t\tfont-weight:600;\n\t\t\t\t"
    "margin-bottom:14px;\n\t\t\t\t\">\n\t\t\t\t{}\n\t\t\t\t</div>\n\n\t\t\t\t<div class=\"code-wrapper\">\n\n\t\t\t\t"
    "<button\n\t\t\t\tclass=\"copy-btn\"\n\t\t\t\tonclick=\"copyCode(this)\">\n\t\t\t\tCopy\n\t\t\t\t</button>\n\n\t\t\t\t"
    "<pre class=\"dw-block\">\n\t\t\t\t<code class=\"{}\">{}</code>\n\t\t\t\t</pre>\n\n\t\t\t\t</div>\n\n\t\t\t\t"
    "</div>\n\t\t\t\t";
constexpr std::string_view kPlainStep = "\n\t\t\t\t<div class=\"step\">{}</div>\n\t\t\t\t";

// Values: the flow's name twice.
constexpr std::string_view kFlowLink = "<a href=\"#{}\" style=\"color:#60a5fa;text-decoration:none;\">{}</a>";

// The keyword tests, run in this order on the lower-cased step line. A row
// with an `otherwise` word adds its label when either word occurs.
struct KeywordRule {
    std::string_view word;
    std::string_view otherwise;
    std::string_view label;
};
constexpr KeywordRule kKeywordRules[] = {
    {"http", "", "HTTP"},
    {"database", "db", "DB"},
    {"salesforce", "", "SALESFORCE"},
    {"sqs", "", "SQS"},
    {"dataweave", "", "DW"},
    {"script", "", "SCRIPT"},
    {"error", "", "ERROR"},
};

// A code block: the marker it is split at and the grammar that colours it.
// The DataWeave marker is tested first.
struct CodeRule {
    std::string_view marker;
    std::string_view language;
};
constexpr CodeRule kCodeRules[] = {
    {kDataWeaveMarker, "language-javascript"},
    {kScriptContentMarker, "language-groovy"},
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Code keeps its double quotes: only "&", "<" and ">" are replaced.
void append_escaped_code(std::string_view code, std::string& out) {
    for (char c : code) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c; break;
        }
    }
}

// ASCII lower-casing: the keywords are ASCII, and no other character
// lower-cases into one of their letters in a way that completes a keyword.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void render_code_block(std::string_view line, const CodeRule& rule, std::size_t first, std::string& page) {
    const std::string_view label = line.substr(0, first);
    std::string_view code = line.substr(first + rule.marker.size());
    const std::size_t second = code.find(rule.marker);
    if (second != std::string_view::npos) code = code.substr(0, second);

    std::string escaped_label;
    append_escaped_html(label, escaped_label);
    std::string escaped_code;
    escaped_code.reserve(code.size() + code.size() / 8);
    append_escaped_code(code, escaped_code);
    append_filled(page, kCodeBlock, {escaped_label, rule.language, escaped_code});
}

}  // namespace

void append_filled(std::string& out, std::string_view text, std::initializer_list<std::string_view> values) {
    const std::string_view* value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos && value != values.end();
         at = text.find("{}", from)) {
        out += text.substr(from, at - from);
        out += *value++;
        from = at + 2;
    }
    out += text.substr(from);
}

void append_escaped_html(std::string_view text, std::string& out) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_escaped_html(text, out);
    return out;
}

std::vector<std::string> collect_step_badges(const std::vector<std::string>& steps) {
    std::vector<std::string> badges;
    for (const std::string& step : steps) {
        const std::string lower = ascii_lower(step);
        for (const KeywordRule& rule : kKeywordRules) {
            if (contains(lower, rule.word) || (!rule.otherwise.empty() && contains(lower, rule.otherwise))) {
                badges.emplace_back(rule.label);
            }
        }
    }
    std::sort(badges.begin(), badges.end());
    badges.erase(std::unique(badges.begin(), badges.end()), badges.end());
    return badges;
}

std::string link_flow_references(std::string_view line) {
    if (!contains(line, kFlowReferencePrefix)) return std::string(line);
    const std::size_t open = line.find('\'');
    const std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) return std::string(line);
    const std::string_view name = line.substr(open + 1, close - open - 1);

    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '\'';
    quoted += name;
    quoted += '\'';

    std::string link;
    append_filled(link, kFlowLink, {name, name});

    std::string out;
    out.reserve(line.size() + link.size());
    std::size_t from = 0;
    for (std::size_t at = line.find(quoted); at != std::string_view::npos; at = line.find(quoted, from)) {
        out += line.substr(from, at - from);
        out += link;
        from = at + quoted.size();
    }
    out += line.substr(from);
    return out;
}

void render_step(std::string_view step_line, std::string& page) {
    for (const CodeRule& rule : kCodeRules) {
        const std::size_t first = step_line.find(rule.marker);
        if (first != std::string_view::npos) {
            render_code_block(step_line, rule, first, page);
            return;
        }
    }
    append_filled(page, kPlainStep, {link_flow_references(escape_html(step_line))});
}

void render_flow_card(const MuleFlow& flow, std::string& page) {
    const std::string name = escape_html(flow.name);
    const std::string_view kind = contains(flow.flow_type, "sub") ? "SUB-FLOW" : "FLOW";
    append_filled(page, kCardHead,
                  {name, escape_html(flow.flow_type), name, escape_html(flow.file_name), kind,
                   escape_html(flow.trigger), std::to_string(flow.steps.size()),
                   std::to_string(flow.dependencies.size())});

    const std::vector<std::string> badges = collect_step_badges(flow.steps);
    if (!badges.empty()) {
        page += kBadgeRowStart;
        for (const std::string& badge : badges) append_filled(page, kKeywordBadge, {badge});
        page += kBadgeRowEnd;
    }

    if (!flow.dependencies.empty()) {
        page += kDependenciesHeader;
        for (const std::string& dependency : flow.dependencies) {
            append_filled(page, kDependencyBox, {escape_html(dependency)});
        }
    }

    page += kStepsHeader;
    for (const std::string& step : flow.steps) render_step(step, page);
    page += kCardEnd;
}

}  // namespace tarnwick
