// The content of "mule_documentation.docx": the model turned into the DOCX
// writer's paragraphs, in memory.
#pragma once

#include "doc_generator/docx/docx_writer.h"
#include "model/mule_model.h"

namespace tarnwick {

// The title, the flow count, the global configurations, the flow dependency
// graph and one section per flow, with the DataWeave script of a step set
// apart in "Consolas". Never fails, whatever the model holds.
DocxDocument build_docx_document(const MuleProject& project);

}  // namespace tarnwick
