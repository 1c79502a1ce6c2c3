// The one native command the page can call, and the dispatch of command calls.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tarnwick {

// The answer to one command call: resolved or rejected, always with a JSON
// string.
struct CommandReply {
    bool resolved = false;
    std::string text;
};

// Reads the project at `project_path`, writes the four documents next to it
// and returns the DOCX path, or the error text.
Result<std::string> generate_document(std::string project_path);

// Handles one command call by name, with the arguments the page passed.
CommandReply command_handler(std::string_view command, const nlohmann::json& args);

}  // namespace tarnwick
