#include "doc_generator/output_set.h"

namespace tarnwick {

Status write_documentation(MuleProject project, const std::string& docx_path) {
    (void)project;
    (void)docx_path;
    return Error{"the documents are not written yet"};
}

}  // namespace tarnwick
