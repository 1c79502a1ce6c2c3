// The Markdown document: a title, then for every flow a heading with its
// name, the flows it calls and its step lines, written as they stand.
#pragma once

#include <string>

#include "model/mule_model.h"

namespace tarnwick {

// The whole Markdown text of `project`. Cannot fail.
std::string build_markdown(const MuleProject& project);
// The same text in `text`, in place of what it held, in the room it has.
void build_markdown(const MuleProject& project, std::string& text);

}  // namespace tarnwick
