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

// Describes the child elements of `node` into `steps`, `dependencies` and
// `counter` (the number of the next numbered step line). `level` is the
// nesting level of those children: 0 for the direct children of a flow.
// Script steps read their resources from `resources`.
void describe_steps(XmlNode node, std::vector<std::string>& steps, std::size_t level,
                    DependencySet& dependencies, std::uint64_t& counter, const ScriptResources& resources);

// The text with every "#[" and then every "]" removed.
std::string clean_expression(std::string_view text);

// Whether an element's name equals a table key: a key with a colon is
// compared with the qualified name as written, one without with the local
// name.
bool element_name_matches(XmlNode element, std::string_view key);

}  // namespace tarnwick
