#include "model/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/text_utils.h"

namespace tarnwick {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::string io_error_text(int os_error) {
    std::string message = std::strerror(os_error);
    while (!message.empty() && std::strchr(" \t\n\f\r", message.back()) != nullptr) {
        message.pop_back();
    }
    return message + " (os error " + std::to_string(os_error) + ")";
}

bool read_text_file(const std::string& path, std::size_t max_bytes, std::string& bytes) {
    // Non-blocking, so that opening a pipe cannot hang the read; a regular
    // file reads the same either way.
    Descriptor file{open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) return false;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Too large by its size: refused before any storage is taken for it.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_bytes) return false;

    // One byte more than the file's size, so that the read that finds the
    // end needs no larger buffer; a file that grows meanwhile grows it, up to
    // one byte past the limit.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (filled > max_bytes) return false;
            const std::size_t room = max_bytes - filled + 1;
            bytes.resize(filled + std::min(room, 4096 + filled / 8));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > max_bytes) return false;
    bytes.resize(filled);
    return is_valid_utf8(bytes);
}

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
    std::string bytes;
    if (!read_text_file(path, max_bytes, bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::string> real_path(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

Result<OutputFile> OutputFile::create(const std::string& path) {
    // O_NOFOLLOW: a link in the document's place, dangling or not, is refused
    // rather than written through. O_NONBLOCK: a pipe without a reader is
    // refused at once rather than waited for; on a regular file it changes
    // nothing.
    const int fd = open_retrying(path.c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return Error{io_error_text(errno)};
    // Before a byte is written: only a regular file takes a document.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Error{io_error_text(error)};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{std::string(kNotRegularFileError)};
    }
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
    Status closed = file.value().close();
    if (!written) return written;
    return closed;
}

void walk_directory(const std::string& start, const std::function<bool(const WalkEntry&)>& visit) {
    // The start itself is followed when it is a link.
    struct stat info {};
    if (::stat(start.c_str(), &info) != 0) return;
    const bool start_is_folder = S_ISDIR(info.st_mode);
    if (!visit(WalkEntry{start, last_path_name(start), start_is_folder}) || !start_is_folder) return;

    // One open listing per folder on the current branch, each read through
    // its own descriptor, so that entries are opened relative to their
    // folder. `path` holds the current entry's path; each level remembers
    // where its entries' names begin.
    struct Level {
        DIR* listing;
        std::size_t names_begin;
    };
    std::vector<Level> levels;
    std::string path = start;
    const auto open_level = [&](DIR* listing) {
        if (path.empty() || path.back() != '/') path += '/';
        levels.push_back(Level{listing, path.size()});
    };
    {
        const int fd = open_retrying(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return;
        DIR* listing = ::fdopendir(fd);
        if (listing == nullptr) {
            ::close(fd);
            return;
        }
        open_level(listing);
    }

    while (!levels.empty()) {
        DIR* const listing = levels.back().listing;
        const std::size_t names_begin = levels.back().names_begin;
        // The end of the listing, or an error that ends the rest of it: what
        // was read stays.
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) {
            ::closedir(listing);
            levels.pop_back();
            continue;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

        bool is_folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // The file system does not say in the listing: ask, without
            // following a link.
            if (::fstatat(::dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
            is_folder = S_ISDIR(info.st_mode);
        }
        path.resize(names_begin);
        path += name;
        const WalkEntry visited{path, std::string_view(path).substr(names_begin), is_folder};
        if (!visit(visited) || !is_folder) continue;

        // O_NOFOLLOW: a folder replaced by a link since it was listed is not
        // entered either.
        const int fd = ::openat(::dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;  // cannot be listed: its content is left out
        DIR* inner = ::fdopendir(fd);
        if (inner == nullptr) {
            ::close(fd);
            continue;
        }
        open_level(inner);
    }
}

std::string_view last_path_name(std::string_view path) {
    std::size_t end = path.size();
    while (true) {
        while (end > 0 && path[end - 1] == '/') --end;
        if (end == 0) return {};
        std::size_t begin = path.rfind('/', end - 1);
        begin = begin == std::string_view::npos ? 0 : begin + 1;
        const std::string_view name = path.substr(begin, end - begin);
        if (name == ".") {
            end = begin;
            continue;
        }
        if (name == "..") return {};
        return name;
    }
}

std::string_view path_extension(std::string_view path) {
    const std::string_view name = last_path_name(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

}  // namespace tarnwick
