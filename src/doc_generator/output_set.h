// The four documents of one run, written one after the other into the
// project folder.
#pragma once

#include <string>

#include "model/mule_model.h"
#include "base/result.h"

namespace tarnwick {

// Writes the DOCX, Markdown, JSON and HTML documents, in this order, each
// built only after the one before it is on disk. The other three paths are
// `docx_path` with its final ".docx" replaced. Stops at the first failure.
Status write_documentation(MuleProject project, const std::string& docx_path);

}  // namespace tarnwick
