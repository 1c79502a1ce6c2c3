#include "reader/project_scan.h"

namespace tarnwick {

Result<MuleProject> scan_project(const std::string&) { return Error{"No XML files found"}; }
std::vector<std::string> collect_xml_files(const std::string&) { return {}; }
bool is_xml_file(const std::string&) { return false; }

}  // namespace tarnwick
