// The flow step describer: turns the content of one flow into its step
// lines, one line per element at any depth, and gathers the flows it calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "reader/xml_document.h"

namespace tarnwick {

// The distinct names of the flows a flow calls, in the order in which the
// flow first references each of them.
struct DependencySet {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;

    void insert(std::string_view name);
};

struct ScriptResources;

// What every level of one flow's description shares: where script resources
// are read from, the step lines and called flows gathered so far, and the
// number of the next numbered step line.
struct StepContext {
    explicit StepContext(const ScriptResources& from) : resources(from) {}
    // The resources are held by reference: a temporary would not outlive the context.
    explicit StepContext(ScriptResources&&) = delete;

    const ScriptResources& resources;
    std::vector<std::string> steps;
    DependencySet dependencies;
    std::uint64_t counter = 1;
};

// Describes the child elements of `node` into `context`. `level` is the
// nesting level of those children: 0 for the direct children of a flow.
void describe_steps(XmlNode node, StepContext& context, std::size_t level = 0);

// The text with every "#[" and then every "]" removed.
std::string clean_expression(std::string_view text);

}  // namespace tarnwick
