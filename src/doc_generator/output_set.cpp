#include "doc_generator/output_set.h"

#include <new>
#include <string_view>
#include <utility>

#include "doc_generator/docx/docx_container.h"
#include "doc_generator/docx/docx_content.h"
#include "doc_generator/docx/docx_parts.h"
#include "doc_generator/html_report.h"
#include "doc_generator/json_document.h"
#include "doc_generator/markdown_document.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// The document's name with its final ".docx" replaced by `extension`.
std::string sibling_name(std::string_view docx_name, std::string_view extension) {
    constexpr std::size_t kDocxExtensionLength = 5;  // ".docx"
    std::string name(docx_name.substr(0, docx_name.size() - kDocxExtensionLength));
    name += extension;
    return name;
}

// The four documents are built one after the other in one buffer: each is
// complete in memory before its file is created, and the buffer's memory,
// once touched by the first and largest document, serves the others without
// fresh pages.
Status write_documents(const MuleProject& model, const std::string& docx_path) {
    // The four documents lie in the folder of `docx_path`, opened once, so
    // that all four land in that one folder, each opened there by its name.
    const std::size_t slash = docx_path.rfind('/');
    const std::string folder_path = slash == std::string::npos ? std::string(".")
                                    : slash == 0               ? std::string("/")
                                                               : docx_path.substr(0, slash);
    const std::string_view docx_name = std::string_view(docx_path).substr(slash == std::string::npos ? 0 : slash + 1);

    DocxParts parts;
    {
        const DocxDocument document = build_docx_document(model);
        // Refused before the file is touched, so that the earlier document stays.
        if (document.too_large) return Error{std::string(kLargeFileError)};
        parts = build_docx_parts(document);
    }
    if (!fits_without_zip64(parts)) return Error{std::string(kLargeFileError)};
    const Result<Folder> folder = Folder::open(folder_path);
    if (!folder) return Error{folder.error()};
    {
        Result<OutputFile> file = OutputFile::create(folder.value(), docx_name);
        if (!file) return Error{file.error()};
        if (Status packed = pack_docx(parts, std::move(file).value()); !packed) return packed;
    }

    std::string buffer;
    for (DocxPart& part : parts.parts) {
        if (part.name == kDocumentPartName) buffer = std::move(part.bytes);
    }
    build_markdown(model, buffer);
    if (Status written = write_whole_file(folder.value(), sibling_name(docx_name, ".md"), buffer); !written) {
        return written;
    }

    if (Status built = build_json(model, buffer); !built) return built;
    if (Status written = write_whole_file(folder.value(), sibling_name(docx_name, ".json"), buffer); !written) {
        return written;
    }

    build_html_page(model, buffer);
    return write_whole_file(folder.value(), sibling_name(docx_name, ".html"), buffer);
}

}  // namespace

Status write_documentation(MuleProject project, const std::string& docx_path) {
    // The model is released when this call returns, whatever the outcome.
    const MuleProject model = std::move(project);
    try {
        return write_documents(model, docx_path);
    } catch (const std::bad_alloc&) {
        // Every document is built whole before its file is opened, so the
        // one whose building ran out of memory keeps its earlier content.
        return Error{std::string(kOutOfMemoryError)};
    }
}

}  // namespace tarnwick
