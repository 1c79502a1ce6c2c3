/*
 * Turns a flow element's children into indented description lines in `context.steps`.
 * describe_steps looks each child up first in kScopeTable, which gives an unnumbered line, then in
 * kStepTable. Children found in neither are described by describe_operation. Each non-scope child
 * gets a "Step N:" line from the counter in `context`, which is shared through the recursion, so
 * numbers run on across nesting levels. Flow references add their called name to
 * `context.dependencies`.
 */
#include "reader/step_describer.h"

#include <array>

#include "reader/connector_operations.h"
#include "reader/element_name.h"
#include "reader/script_steps.h"

namespace tarnwick {

namespace {

// A value taken from an attribute of the element, with its default.
struct Fill {
    std::string_view attribute;
    std::string_view fallback;
    // When true, the value, or the fallback, goes through clean_expression.
    bool cleaned = false;
};

// Scope table: elements that open a scope line and (but for the scheduler)
// have their content described one level deeper.
struct ScopeRow {
    ElementNameKey key;
    std::string_view text;  // "{}" is replaced by the fill
    Fill fill;
    // False only for the scheduler, whose children get no lines from this row.
    bool describe_children;
};

// The first row whose key matches is used. For `when` with expression="#[vars.x > 1]" the line is
// "WHEN vars.x > 1"; with no expression it is "WHEN condition".
constexpr std::array kScopeTable{
    ScopeRow{"try", "Start TRY scope", {}, true},
    ScopeRow{"when", "WHEN {}", {"expression", "condition", true}, true},
    ScopeRow{"async", "Execute operations asynchronously", {}, true},
    ScopeRow{"choice", "Evaluate condition and decide execution path", {}, true},
    ScopeRow{"foreach", "Iterate through collection items", {}, true},
    ScopeRow{"parallel-foreach", "Iterate through collection items", {}, true},
    ScopeRow{"otherwise", "OTHERWISE", {}, true},
    ScopeRow{"batch:job", "Start batch job '{}'", {"name", "batch-job"}, true},
    ScopeRow{"scheduler", "Trigger flow every {} milliseconds", {"frequency", "unknown"}, false},
    ScopeRow{"error-handler", "Start error handler scope", {}, true},
    ScopeRow{"scatter-gather", "Execute routes in parallel", {}, true},
    ScopeRow{"until-successful", "Retry operation until successful", {}, true},
    ScopeRow{"on-error-continue", "Handle error and continue execution [{}]", {"type", "ANY"}, true},
    ScopeRow{"on-error-propagate", "Handle error and propagate exception [{}]", {"type", "ANY"}, true},
};

enum class StepRule { Text, Script, Transform };

// Step table: elements with a description of their own. A Text row fills its
// "{}" places in order; the flow reference also records the called flow.
struct StepRow {
    ElementNameKey key;
    StepRule rule;
    std::string_view text;
    // Rows with fewer places leave the remaining Fill empty; it is never read, because
    // fill_template stops when no "{}" is left.
    std::array<Fill, 2> fills;
    bool records_dependency = false;
};

// For set-variable with variableName="x" and value="#[payload]", the text is "Create or update
// variable 'x' using value payload".
constexpr std::array kStepTable{
    StepRow{"logger", StepRule::Text, "Log data for debugging", {}},
    StepRow{"flow-ref", StepRule::Text, "Call reusable flow '{}'", {Fill{"name", "unknown"}}, true},
    StepRow{"set-payload", StepRule::Text, "Assign payload using {}", {Fill{"value", "payload", true}}},
    StepRow{"set-variable",
            StepRule::Text,
            "Create or update variable '{}' using value {}",
            {Fill{"variableName", "var"}, Fill{"value", "unknown", true}}},
    StepRow{"remove-variable", StepRule::Text, "Remove variable '{}'", {Fill{"variableName", "var"}}},
    StepRow{"raise-error", StepRule::Text, "Raise custom application error", {}},
    StepRow{"http:request", StepRule::Text, "Call external HTTP API using {} method", {Fill{"method", "GET"}}},
    StepRow{"http:listener", StepRule::Text, "Receive HTTP request on endpoint {}", {Fill{"path", "/"}}},
    StepRow{"validation:is-true", StepRule::Text, "Validate boolean condition", {}},
    StepRow{"validation:not-null", StepRule::Text, "Validate value is not null", {}},
    StepRow{"script", StepRule::Script, {}, {}},
    StepRow{"scripting:execute", StepRule::Script, {}, {}},
    StepRow{"transform", StepRule::Transform, {}, {}},
    StepRow{"ee:transform", StepRule::Transform, {}, {}},
};

std::string fill_value(XmlNode element, const Fill& fill) {
    const std::optional<std::string_view> value = element.attribute(fill.attribute);
    // The fallback is used only when the attribute is absent; an attribute that is present but
    // empty gives an empty value.
    const std::string_view raw = value ? *value : fill.fallback;
    return fill.cleaned ? clean_expression(raw) : std::string(raw);
}

// `text` with its "{}" places filled in order.
template <std::size_t N>
std::string fill_template(std::string_view text, XmlNode element, const std::array<Fill, N>& fills,
                          std::string* first_value = nullptr) {
    std::string out;
    out.reserve(text.size() + 32);
    std::size_t next = 0;
    // At most N places are filled, each from the text left after the previous one. Any further
    // "{}" is kept as written.
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t place = text.find("{}");
        if (place == std::string_view::npos) break;
        out.append(text.substr(0, place));
        std::string value = fill_value(element, fills[next]);
        // The caller receives the first filled value; for flow-ref this is the called flow's name.
        // When the text has no place, `first_value` is left untouched.
        if (next == 0 && first_value != nullptr) *first_value = value;
        out += value;
        text.remove_prefix(place + 2);
        ++next;
    }
    out.append(text);
    return out;
}

// Two spaces per nesting level.
void append_indent(std::string& line, std::size_t level) { line.append(2 * level, ' '); }

}  // namespace

void DependencySet::insert(std::string_view name) {
    auto [it, inserted] = seen.emplace(name);
    // A repeated name is ignored, so `names` keeps each name once, in the order it was first
    // inserted.
    if (inserted) names.push_back(*it);
}

// Drops each "#[" pair, then every "]" anywhere. For example, "#[payload]" becomes "payload",
// while a lone "[" is kept.
std::string clean_expression(std::string_view text) {
    std::string without_openers;
    without_openers.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '[') {
            ++i;
            continue;
        }
        without_openers += text[i];
    }
    std::string cleaned;
    cleaned.reserve(without_openers.size());
    for (char c : without_openers) {
        if (c != ']') cleaned += c;
    }
    return cleaned;
}

void describe_steps(XmlNode node, StepContext& context, std::size_t level) {
    for (XmlNode child = node.first_child(); child.valid(); child = child.next_sibling()) {
        if (!child.is_element()) continue;

        const ElementName name = element_name(child);
        const ScopeRow* scope = nullptr;
        for (const ScopeRow& row : kScopeTable) {
            if (row.key.matches(name)) {
                scope = &row;
                break;
            }
        }
        // A scope line takes no step number and does not advance the counter.
        if (scope != nullptr) {
            std::string line;
            append_indent(line, level);
            line += fill_template(scope->text, child, std::array<Fill, 1>{scope->fill});
            context.steps.push_back(std::move(line));
            if (scope->describe_children) describe_steps(child, context, level + 1);
            continue;
        }

        const StepRow* step = nullptr;
        for (const StepRow& row : kStepTable) {
            if (row.key.matches(name)) {
                step = &row;
                break;
            }
        }
        std::string description;
        if (step == nullptr) {
            // The connector and the operation: the qualified name split at its
            // colon.
            const ColonSplit split = split_at_colon(name);
            // For example, "http:request" would split into "http" and "request" here, but such
            // names reach this branch only when no table row matches.
            description = describe_operation(split.before, split.after, child);
        } else if (step->rule == StepRule::Script) {
            description = describe_script(child, context.resources);
        } else if (step->rule == StepRule::Transform) {
            description = describe_transform(child);
        } else {
            std::string called;
            description = fill_template(step->text, child, step->fills, &called);
            // A flow-ref with no name records the fallback "unknown".
            if (step->records_dependency) context.dependencies.insert(called);
        }

        std::string line;
        const std::string number = std::to_string(context.counter);
        // The 7 counts "Step " and ": ".
        line.reserve(2 * level + 7 + number.size() + description.size());
        append_indent(line, level);
        line += "Step ";
        line += number;
        line += ": ";
        line += description;
        context.steps.push_back(std::move(line));
        // The counter is advanced before the recursion, so a step is numbered before its children.
        ++context.counter;

        // Every step except a transform has its child elements described one level deeper.
        // describe_transform has already read the transform's subtree.
        if (step == nullptr || step->rule != StepRule::Transform) describe_steps(child, context, level + 1);
    }
}

}  // namespace tarnwick
