// Reading a whole file as UTF-8 text.
#pragma once

#include <optional>
#include <string>

namespace tarnwick {

// The bytes of the regular file at `path`, when it can be opened and read
// and they are valid UTF-8; nothing otherwise. Devices, pipes and folders
// are not read.
std::optional<std::string> read_text_file(const std::string& path);

// The same read into `text`, whose storage is reused from one file to the
// next; false, with `text` unspecified, when the file cannot be read or is
// not valid UTF-8.
bool read_text_file(const std::string& path, std::string& text);

}  // namespace tarnwick
