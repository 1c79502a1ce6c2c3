// The walk over a project folder: the start, then every entry below it,
// depth first, each folder before its contents, in the file system's own
// order. Links below the start are listed but not entered.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarnwick {

// Calls `visit` with the path text of every entry that could be examined.
// An entry that fails (vanished, unreadable folder) is left out and the walk
// goes on. A folder for which `enter` answers false is listed but not
// entered.
void walk_directory(const std::string& start,
                    const std::function<void(const std::string& path_text)>& visit,
                    const std::function<bool(std::string_view folder_name)>& enter);

// The last name of a path (trailing separators and "." ignored); empty when
// there is none, as for a root or a path ending in "..".
std::string_view last_path_name(std::string_view path);

// The part of the last name after its last dot; empty when the name has no
// dot or only a leading one.
std::string_view path_extension(std::string_view path);

}  // namespace tarnwick
