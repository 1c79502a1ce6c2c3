// The operating system's file calls, in one place for the reader and the
// writers: reading whole files, writing the documents, real paths, the folder
// walk, and the text of an I/O error. Paths are the file system's own bytes
// everywhere; turning them into UTF-8 text (utf8_lossy) is only for what the
// documents show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/result.h"

namespace tarnwick {

// ---- Errors

// The message the system gives for an error code, trailing white space
// removed, then " (os error N)".
std::string io_error_text(int os_error);

// The file layer's own error for a write the system accepted with no byte.
inline constexpr std::string_view kShortWriteError = "failed to write whole buffer";
// The file layer's own error for a document whose place holds something that
// opened but is not a regular file (a device, or a pipe that has a reader).
inline constexpr std::string_view kNotRegularFileError = "not a regular file";

// ---- Reading

// Reads the regular file at `path` into `text`, whose storage is reused from
// one file to the next. False, with `text` unspecified, when the file cannot
// be opened or read, is not a regular file (a pipe or device is never read
// from, and opening one never waits), holds more than `max_bytes` bytes
// (refused by its size, before a byte is read), or is not valid UTF-8.
bool read_text_file(const std::string& path, std::size_t max_bytes, std::string& text);
std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes);

// The real path of an existing `path`: absolute, with no link, "." or "..".
std::optional<std::string> real_path(const std::string& path);

// ---- Writing

// A document opened for writing only, created when missing and emptied when
// present. A link in the document's place is not followed, opening never
// waits for a pipe's reader, and only a regular file is accepted. Move-only;
// closes itself when destroyed.
class OutputFile {
public:
    static Result<OutputFile> create(const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Writes every byte; writes the system interrupts are repeated.
    Status write_all(std::string_view bytes);
    // Moves the write position to an offset from the start of the file.
    Status seek(std::uint64_t offset);
    // Closes the file; a failure to close is reported as an I/O error.
    Status close();

private:
    explicit OutputFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Creates or empties the document at `path`, writes `bytes` whole and closes
// it.
Status write_whole_file(const std::string& path, std::string_view bytes);

// ---- The folder walk

struct WalkEntry {
    std::string_view path;   // the start as given, then the names below it, joined with '/'
    std::string_view name;   // the entry's own name; for the start, its last path name
    bool is_folder = false;  // a folder itself, not a link to one
};

// Visits the start, then every entry below it, depth first, each folder
// before its contents, in the order in which the file system lists them. The
// start is followed when it is a link; links below it are visited but never
// entered. A folder is entered when `visit` answers true for it. An entry
// that fails (vanished, a folder that cannot be listed) is left out and the
// walk goes on with the rest. The views in an entry last until `visit`
// returns.
void walk_directory(const std::string& start, const std::function<bool(const WalkEntry&)>& visit);

// ---- Path names

// The last name of a path (trailing separators and "." ignored); empty when
// there is none, as for a root or a path ending in "..".
std::string_view last_path_name(std::string_view path);

// The part of the last name after its last dot; empty when the name has no
// dot or only a leading one.
std::string_view path_extension(std::string_view path);

}  // namespace tarnwick
