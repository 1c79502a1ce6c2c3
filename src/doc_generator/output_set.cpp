#include "doc_generator/output_set.h"

#include <utility>

#include "doc_generator/docx/docx_container.h"
#include "doc_generator/docx/docx_content.h"
#include "doc_generator/docx/docx_parts.h"
#include "doc_generator/html_report.h"
#include "doc_generator/json_document.h"
#include "doc_generator/markdown_document.h"
#include "model/file_system.h"

namespace tarnwick {

namespace {

// `docx_path` with its final ".docx" replaced by `extension`.
std::string sibling_path(const std::string& docx_path, std::string_view extension) {
    constexpr std::size_t kDocxExtensionLength = 5;  // ".docx"
    std::string path = docx_path.substr(0, docx_path.size() - kDocxExtensionLength);
    path += extension;
    return path;
}

}  // namespace

Status write_documentation(MuleProject project, const std::string& docx_path) {
    // The model is released when this call returns, whatever the outcome.
    const MuleProject model = std::move(project);

    {
        DocxParts parts = build_docx_parts(build_docx_document(model));
        Result<OutputFile> file = OutputFile::create(docx_path);
        if (!file) return Error{file.error()};
        Status packed = pack_docx(std::move(parts), std::move(file).value());
        if (!packed) return packed;
    }

    if (Status written = write_whole_file(sibling_path(docx_path, ".md"), build_markdown(model)); !written) {
        return written;
    }

    {
        Result<std::string> json = build_json(model);
        if (!json) return Error{json.error()};
        if (Status written = write_whole_file(sibling_path(docx_path, ".json"), json.value()); !written) {
            return written;
        }
    }

    return write_whole_file(sibling_path(docx_path, ".html"), build_html_page(model));
}

}  // namespace tarnwick
