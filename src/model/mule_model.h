// The documentation model: what Tarnwick knows about one Mule project after
// reading it. The reader fills it; the writers only read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// One global configuration element (an element whose local name contains
// "config", "property" or "tls").
struct MuleConfig {
    std::string config_type;              // the element's local name
    std::string name;                     // its "name" attribute, or "Unnamed"
    std::vector<std::string> attributes;  // "local-name = value", in document order
};

// One flow or sub-flow.
struct MuleFlow {
    std::string name;                       // its "name" attribute, or "Unnamed Flow"
    std::string flow_type;                  // "flow" or "sub-flow"
    std::string file_name;                  // the XML file's name, without its folder
    std::string trigger;                    // a trigger label, or "Internal Flow"
    std::vector<std::string> steps;         // described step lines, in order
    std::vector<std::string> dependencies;  // distinct names of the flows it calls
};

struct MuleProject {
    std::vector<MuleConfig> configs;
    std::vector<MuleFlow> flows;
};

// The texts by which the writers recognise parts of a step line. The describer
// writes them and the writers search for them, so they live here, once.
inline constexpr std::string_view kScriptFileSection = "\n\nScript File:\n";
inline constexpr std::string_view kScriptContentSection = "\n\nScript Content:\n";
inline constexpr std::string_view kDataWeaveSection = "\n\nDataWeave Script:\n";
inline constexpr std::string_view kScriptContentMarker = "Script Content:";
inline constexpr std::string_view kDataWeaveMarker = "DataWeave Script:";
inline constexpr std::string_view kFlowReferencePrefix = "Call reusable flow '";

}  // namespace tarnwick
