#include "doc_generator/json_document.h"

#include <exception>

namespace tarnwick {

nlohmann::ordered_json serialize_config(const MuleConfig& config) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["config_type"] = config.config_type;
    object["name"] = config.name;
    object["attributes"] = config.attributes;
    return object;
}

nlohmann::ordered_json serialize_flow(const MuleFlow& flow) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["name"] = flow.name;
    object["flow_type"] = flow.flow_type;
    object["file_name"] = flow.file_name;
    object["trigger"] = flow.trigger;
    object["steps"] = flow.steps;
    object["dependencies"] = flow.dependencies;
    return object;
}

nlohmann::ordered_json serialize_project(const MuleProject& project) {
    nlohmann::ordered_json configs = nlohmann::ordered_json::array();
    for (const MuleConfig& config : project.configs) configs.push_back(serialize_config(config));
    nlohmann::ordered_json flows = nlohmann::ordered_json::array();
    for (const MuleFlow& flow : project.flows) flows.push_back(serialize_flow(flow));
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["configs"] = std::move(configs);
    object["flows"] = std::move(flows);
    return object;
}

Result<std::string> build_json(const MuleProject& project) {
    try {
        return serialize_project(project).dump(2);
    } catch (const std::exception& error) {
        // Only text that is not valid UTF-8 makes the writer fail; the reader
        // never puts such text into the model.
        return Error{error.what()};
    }
}

}  // namespace tarnwick
