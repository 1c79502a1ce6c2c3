// Writing documents to disk: create-or-empty, write every byte, move the write
// position, close; and the text of an I/O error as the user sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/result.h"

namespace tarnwick {

// The message the system gives for an error code, trailing white space
// removed, then " (os error N)".
std::string io_error_text(int os_error);

// The file layer's own error for a write the system accepted with no byte.
inline constexpr std::string_view kShortWriteError = "failed to write whole buffer";

// A file opened for writing only, created when missing and emptied when
// present. Move-only; closes itself when destroyed.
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

// Creates or empties the file at `path`, writes `bytes` whole and closes it.
Status write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace tarnwick
