#include "reader/file_reading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/text_utils.h"

namespace tarnwick {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool read_text_file(const std::string& path, std::string& bytes) {
    // Non-blocking, so that opening a pipe cannot hang the read; a regular
    // file reads the same either way.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return false;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;

    // One byte more than the file's size, so that the read that finds the
    // end needs no larger buffer; a file that grows meanwhile grows it.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 4096 + bytes.size() / 8);
        const ssize_t n = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return is_valid_utf8(bytes);
}

std::optional<std::string> read_text_file(const std::string& path) {
    std::string bytes;
    if (!read_text_file(path, bytes)) return std::nullopt;
    return bytes;
}

}  // namespace tarnwick
