/*
 * Writes generated documents through POSIX file descriptors. OutputFile::create opens a file with
 * truncation, write_all loops until every byte is written, seek moves the write position, and
 * close reports close errors. write_whole_file chains create, write and close. io_error_text turns
 * errno values into the messages these steps return. Each descriptor has a single owner: a move
 * leaves -1 in the source, and -1 means there is nothing to close.
 */
#include "doc_generator/file_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

std::string io_error_text(int os_error) {
    std::string message = std::strerror(os_error);
    // strerror text may end in white space; for example errno 2 gives "No such file or directory
    // (os error 2)".
    while (!message.empty() && std::strchr(" \t\n\f\r", message.back()) != nullptr) {
        message.pop_back();
    }
    return message + " (os error " + std::to_string(os_error) + ")";
}

Result<OutputFile> OutputFile::create(const std::string& path) {
    int fd;
    do {
        // Retries when a signal interrupts open. The 0666 mode is still reduced by the process
        // umask.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Error{io_error_text(errno)};
    return OutputFile(fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status OutputFile::write_all(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Error{io_error_text(errno)};
        }
        // A write that accepts zero bytes would repeat forever, so it fails instead.
        if (written == 0) return Error{std::string(kShortWriteError)};
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return success();
}

Status OutputFile::seek(std::uint64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Error{io_error_text(errno)};
    return success();
}

Status OutputFile::close() {
    int fd = fd_;
    // Clearing fd_ first means neither the destructor nor a second close touches the old
    // descriptor.
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it
    // is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return Error{io_error_text(errno)};
    return success();
}

Status write_whole_file(const std::string& path, std::string_view bytes) {
    Result<OutputFile> file = OutputFile::create(path);
    if (!file) return Error{file.error()};
    Status written = file.value().write_all(bytes);
    // Close runs even after a failed write, so the descriptor is released. The write error is then
    // reported ahead of any close error.
    Status closed = file.value().close();
    if (!written) return written;
    return closed;
}

}  // namespace tarnwick
