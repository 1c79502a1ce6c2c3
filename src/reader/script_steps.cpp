/*
 * Builds the descriptions of script and DataWeave transform steps. describe_script starts with the
 * engine, then adds the element's own code or, failing that, the named resource and its content,
 * which read_script_resource fetches from the folder that script_resources found once for the
 * scan. A shortage met during that read is kept in the mutable `shortage` field for the scan to
 * fail with. describe_transform walks the transform's subtree in node-index order twice: once to
 * pick the heading from kTransformTargets, then to find the first DataWeave text.
 */
#include "reader/script_steps.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/file_system.h"
#include "model/mule_model.h"
#include "base/text_utils.h"

namespace tarnwick {

namespace {

// What a transform sets, by the local name of an element inside it. The last
// matching element in document order decides.
struct TargetRow {
    std::string_view local_name;
    std::string_view before;    // text before the variable name, or the whole line
    std::string_view fallback;  // variable name when the attribute is absent
    // True when `before` is followed by the variable name and "' using DataWeave". False when
    // `before` is the whole heading.
    bool names_variable;
};

// Rows are matched on the local name alone. A subtree holding set-variable with variableName="x"
// gives "Set Variable 'x' using DataWeave"; with no variableName it gives "Set Variable 'variable'
// using DataWeave".
constexpr std::array kTransformTargets{
    TargetRow{"set-payload", "Transform Payload using DataWeave", {}, false},
    TargetRow{"set-variable", "Set Variable '", "variable", true},
    TargetRow{"set-attributes", "Transform Attributes using DataWeave", {}, false},
    TargetRow{"set-session-variable", "Set Session Variable '", "sessionVariable", true},
};

}  // namespace

ScriptResources script_resources(const Folder& project) {
    // The result starts with no shortage recorded.
    return ScriptResources{FolderBelow(project, {"src", "main", "resources"})};
}

std::optional<std::string> read_script_resource(const ScriptResources& resources, std::string_view resource_name) {
    // "resources/" followed by "/r.groovy" names resources/r.groovy.
    const std::size_t names = resource_name.find_first_not_of('/');
    // When the name is empty or all slashes, find_first_not_of gives npos and the min clamps it to
    // the size, so an empty name is opened. For "//r.groovy", names is 2 and "r.groovy" is opened.
    InputFile file = resources.folder.open_beneath(resource_name.substr(std::min(names, resource_name.size())));
    // Script resources share the bound of the configuration files.
    std::string text;
    if (read_text(file, kMaxXmlTextBytes, text)) return text;
    // Only the first shortage is kept, because later ones meet a non-zero field. Other failures,
    // such as a missing file or invalid UTF-8, only leave the content out.
    if (is_shortage(file.error()) && resources.shortage == 0) resources.shortage = file.error();
    return std::nullopt;
}

std::string describe_script(XmlNode element, const ScriptResources& resources) {
    const std::optional<std::string_view> engine = element.attribute("engine");
    std::string description = "Execute ";
    // For engine="groovy" this gives "Execute groovy script logic".
    description += engine ? *engine : std::string_view("script");
    description += " script logic";

    if (const std::optional<std::string_view> text = element.text()) {
        const std::string_view code = trim_white_space(*text);
        // Code that is only white space counts as none, so the resource attributes are tried
        // instead.
        if (!code.empty()) {
            description += kScriptContentSection;
            description += code;
            return description;
        }
    }

    std::optional<std::string_view> resource = element.attribute("resource");
    // `resource` wins over `file` when both are present.
    if (!resource) resource = element.attribute("file");
    if (!resource) return description;

    // The file name is shown even when its content cannot be read.
    description += kScriptFileSection;
    description += *resource;
    if (const std::optional<std::string> content = read_script_resource(resources, *resource)) {
        description += kScriptContentSection;
        description += *content;
    }
    return description;
}

std::string describe_transform(XmlNode element) {
    std::string description = "Transform data using DataWeave mapping";
    const std::uint32_t end = element.subtree_end();
    // Target: the elements below the transform, at every depth.
    const TargetRow* target = nullptr;
    std::string_view target_variable;
    // Overwriting `target` at each match makes the last matching descendant decide.
    // `target_variable` is set only by rows that name a variable and is read only for them.
    for (std::uint32_t i = element.index() + 1; i < end; ++i) {
        const XmlNode node = element.node_at(i);
        if (!node.is_element()) continue;
        for (const TargetRow& row : kTransformTargets) {
            if (node.local_name() == row.local_name) {
                target = &row;
                if (row.names_variable) {
                    const std::optional<std::string_view> name = node.attribute("variableName");
                    target_variable = name ? *name : row.fallback;
                }
                break;
            }
        }
    }
    if (target != nullptr) {
        description = target->before;
        if (target->names_variable) {
            description += target_variable;
            description += "' using DataWeave";
        }
    }

    // Script: the first text, in the whole subtree, that holds "%dw".
    for (std::uint32_t i = element.index(); i < end; ++i) {
        const std::optional<std::string_view> text = element.node_at(i).text();
        if (!text) continue;
        const std::string_view script = trim_white_space(*text);
        if (script.find("%dw") != std::string_view::npos) {
            description += kDataWeaveSection;
            description += script;
            break;
        }
    }
    return description;
}

}  // namespace tarnwick
