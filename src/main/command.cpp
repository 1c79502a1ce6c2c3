#include "main/command.h"

#include <new>
#include <utility>

#include "doc_generator/output_set.h"
#include "reader/project_scan.h"

namespace tarnwick {

namespace {

constexpr std::string_view kCommandName = "generate_document";
constexpr std::string_view kArgumentPrefix = "invalid args `projectPath` for command `generate_document`: ";

// How a value of the wrong type is named in the argument error.
std::string describe_json_type(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
        case nlohmann::json::value_t::array: return "sequence";
        case nlohmann::json::value_t::object: return "map";
        default: return value.type_name();
    }
}

}  // namespace

Result<std::string> generate_document(std::string project_path) {
    try {
        // No folder's path holds a NUL byte, and the system's calls would end
        // the path there and read, and write, whatever its first part names:
        // such a path names no folder.
        if (project_path.find('\0') != std::string::npos) return Error{std::string(kNoXmlFilesError)};
        Result<MuleProject> project = scan_project(project_path);
        if (!project) return Error{project.error()};
        std::string docx_path = std::move(project_path) + "/mule_documentation.docx";
        Status written = write_documentation(std::move(project).value(), docx_path);
        if (!written) return Error{written.error()};
        return docx_path;
    } catch (const std::bad_alloc&) {
        return Error{std::string(kOutOfMemoryError)};
    }
}

CommandReply command_handler(std::string_view command, const nlohmann::json& args) {
    try {
        if (command != kCommandName) {
            return {false, "command " + std::string(command) + " not found"};
        }
        const nlohmann::json* argument = nullptr;
        if (args.is_object()) {
            auto found = args.find("projectPath");
            if (found != args.end()) argument = &*found;
        }
        if (argument == nullptr) {
            return {false, std::string(kArgumentPrefix) + "command generate_document missing required key projectPath"};
        }
        if (!argument->is_string()) {
            return {false, std::string(kArgumentPrefix) + "invalid type: " + describe_json_type(*argument) +
                               ", expected a string"};
        }
        Result<std::string> outcome = generate_document(argument->get<std::string>());
        if (!outcome) return {false, outcome.error()};
        return {true, std::move(outcome).value()};
    } catch (const std::bad_alloc&) {
        // The answer is short enough to need no memory of its own.
        return {false, std::string(kOutOfMemoryError)};
    }
}

}  // namespace tarnwick
