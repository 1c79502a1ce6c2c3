// Script and DataWeave transform steps: their descriptions, with the code
// attached in sections that the writers later show as code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reader/xml_document.h"

namespace tarnwick {

// A script element: its engine, then its own code or, failing that, the
// resource file it names (read from the project's src/main/resources).
std::string describe_script(XmlNode element, const std::string& project_path);

// A transform element: what it sets, then the first DataWeave script in it.
std::string describe_transform(XmlNode element);

// Reads a script resource named by a script step. Only a file that lies
// inside the project's src/main/resources folder is read; an absolute name,
// or one that leads out of the folder (through ".." or a link), is
// unreadable. Also unreadable: missing files, folders, invalid UTF-8.
std::optional<std::string> read_script_resource(const std::string& project_path,
                                                std::string_view resource_name);

}  // namespace tarnwick
