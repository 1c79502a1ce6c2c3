// The JSON document: the model itself, pretty-printed with two-space indents.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/mule_model.h"
#include "base/result.h"

namespace tarnwick {

// The whole model as JSON text; the error is the JSON writer's message.
Result<std::string> build_json(const MuleProject& project);
// The same text in `out`, in place of what it held, in the room it has.
Status build_json(const MuleProject& project, std::string& out);

// The objects of the document, with the model's field names as keys in field
// order.
nlohmann::ordered_json serialize_project(const MuleProject& project);
nlohmann::ordered_json serialize_config(const MuleConfig& config);
nlohmann::ordered_json serialize_flow(const MuleFlow& flow);

}  // namespace tarnwick
