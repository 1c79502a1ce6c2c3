// Reading a Mule project folder into the documentation model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/mule_model.h"
#include "base/result.h"

namespace tarnwick {

// The scan's one error of its own.
inline constexpr std::string_view kNoXmlFilesError = "No XML files found";

// Walks `project_path`, reads every XML file outside target, .git and
// node_modules folders, and builds the model. The one error of the project's
// own is "No XML files found"; a run that runs out of memory or descriptors
// fails with that shortage's text rather than leave files out.
Result<MuleProject> scan_project(const std::string& project_path);

// The paths of the project's XML files, in walk order, as the file system
// gives them (bytes, not necessarily UTF-8).
std::vector<std::string> collect_xml_files(const std::string& project_path);

// Whether the path's extension, lower-cased, is "xml".
bool is_xml_file(std::string_view path);

}  // namespace tarnwick
