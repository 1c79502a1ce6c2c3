// The package parts of "mule_documentation.docx": the main document part and
// thirteen fixed parts, each one line of XML, complete in memory before the
// file is created.
#pragma once

#include <string>
#include <vector>

#include "doc_generator/docx/docx_writer.h"

namespace tarnwick {

struct DocxPart {
    std::string name;   // the entry name inside the package, e.g. "word/document.xml"
    std::string bytes;  // the part's XML text, UTF-8
};

// The fourteen parts in the order in which the container stores them.
struct DocxParts {
    std::vector<DocxPart> parts;
};

// The name of the main document part.
inline constexpr std::string_view kDocumentPartName = "word/document.xml";

// Writes the document and the fixed parts. The same document always gives
// byte-identical parts: nothing of the run (time, author, machine) goes in.
// The main document part is written in `room`'s memory, which a caller that
// builds several large texts in turn passes from one to the next.
DocxParts build_docx_parts(const DocxDocument& document, std::string room = {});

}  // namespace tarnwick
