// Script and DataWeave transform steps: their descriptions, with the code
// attached in sections that the writers later show as code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reader/xml_document.h"

namespace tarnwick {

// Where script resources are read from: the real path of the project folder
// followed by "/src/main/resources/". Resolved once per scan, from the project
// folder alone: a linked src, src/main or resources folder does not move it.
struct ScriptResources {
    std::string folder;  // ends in '/'; empty when the project folder has no real path
};

ScriptResources script_resources(const std::string& project_path);

// A script element: its engine, then its own code or, failing that, the
// resource file it names (read from the project's src/main/resources).
std::string describe_script(XmlNode element, const ScriptResources& resources);

// A transform element: what it sets, then the first DataWeave script in it.
std::string describe_transform(XmlNode element);

// Reads a script resource named by a script step. Only a file whose real
// path lies inside the resources folder, compared by whole path names, is
// read; an absolute name, or one that leads out of the folder (through ".."
// or a link, the folder's own included), is unreadable. Also unreadable:
// missing files, anything but a regular file, a file larger than the parser
// takes a configuration file, invalid UTF-8.
std::optional<std::string> read_script_resource(const ScriptResources& resources, std::string_view resource_name);

}  // namespace tarnwick
