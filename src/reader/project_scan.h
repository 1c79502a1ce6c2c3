// Reading a Mule project folder into the documentation model.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/mule_model.h"
#include "base/result.h"
#include "reader/xml_refusal.h"

namespace tarnwick {

// The scan's one error of its own.
inline constexpr std::string_view kNoXmlFilesError = "No XML files found";

// An XML file of the project that the scan left out, and why.
struct RejectedFile {
    std::string_view path;  // as the file system gives it
    XmlRefusal refusal;
};

// Told of each file the scan leaves out, as it does; for developers' tools,
// since the product says nothing about such files.
using RejectionObserver = std::function<void(const RejectedFile&)>;

// Walks `project_path`, reads every XML file outside target, .git and
// node_modules folders, and builds the model. The one error of the project's
// own is "No XML files found"; a run that runs out of memory or descriptors
// fails with that shortage's text rather than leave files out. A file that is
// not read (not well-formed, not UTF-8, unreadable, ...) is left out, and
// `on_rejected`, when given, is told of it.
Result<MuleProject> scan_project(const std::string& project_path, const RejectionObserver& on_rejected = {});

// The paths of the project's XML files, in walk order, as the file system
// gives them (bytes, not necessarily UTF-8).
std::vector<std::string> collect_xml_files(const std::string& project_path);

// Whether the path's extension, lower-cased, is "xml".
bool is_xml_file(std::string_view path);

}  // namespace tarnwick
