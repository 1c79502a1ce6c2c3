// The HTML report: one self-contained page with a dark look, a sidebar with a
// flow search and one link per flow, the global configurations as cards and
// every flow as a collapsible card. Only the syntax highlighter comes from
// outside, pinned by Subresource Integrity.
#pragma once

#include <string>

#include "model/mule_model.h"

namespace tarnwick {

// The whole page of `project`. Cannot fail.
std::string build_html_page(const MuleProject& project);
// The same page in `page`, in place of what it held, in the room it has.
void build_html_page(const MuleProject& project, std::string& page);

}  // namespace tarnwick
