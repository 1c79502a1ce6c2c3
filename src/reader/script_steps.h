// Script and DataWeave transform steps: their descriptions, with the code
// attached in sections that the writers later show as code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "reader/xml_document.h"

namespace tarnwick {

// Where script resources are read from: the folder src/main/resources below
// the project folder, reached from the project folder's descriptor through
// src, main and resources, none of them a link (a linked src, src/main or
// resources folder does not count). Found once per scan, it stays that one
// folder for the scan.
struct ScriptResources {
    FolderBelow folder;  // none: no resource is readable
    // The error of a shortage (is_shortage) met while reading a resource,
    // which the scan fails with: the content was not left out for the file's
    // sake. 0 when none.
    mutable int shortage = 0;
};

// The resources folder of the project folder `project`, which must outlive
// the result.
ScriptResources script_resources(const Folder& project);

// A script element: its engine, then its own code or, failing that, the
// resource file it names (read from the project's src/main/resources).
std::string describe_script(XmlNode element, const ScriptResources& resources);

// A transform element: what it sets, then the first DataWeave script in it.
std::string describe_transform(XmlNode element);

// Reads a script resource named by a script step: the resources folder's
// path text, "/" and the name, as the resources folder joins them (leading
// slashes of the name add only empty names). Only a file beneath the
// resources folder is read: a name, or a link on its way, that leads out of
// the folder through ".." or an absolute link is unreadable. Also
// unreadable: missing files, anything but a regular file, a file larger than
// the parser takes a configuration file, invalid UTF-8.
std::optional<std::string> read_script_resource(const ScriptResources& resources, std::string_view resource_name);

}  // namespace tarnwick
