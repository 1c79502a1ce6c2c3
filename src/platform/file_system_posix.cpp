#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "base/text_utils.h"

namespace tarnwick {

// The descriptors inside the file layer's handles, for its own functions.
struct FileAccess {
    static int fd(const Folder& folder) { return folder.fd_; }
    static Folder folder(int fd) { return Folder(fd); }

    static InputFile opened(int fd, std::uint64_t size) {
        InputFile file;
        file.fd_ = fd;
        file.size_ = size;
        return file;
    }
    static InputFile failed(int error) {
        InputFile file;
        file.error_ = error;
        return file;
    }
};

namespace {

// ---- Descriptors given up when the process runs short

// Descriptors held only to save opening them again: the walk's folders and
// the folders below a project. When an open finds the process without a
// free descriptor, every holder closes what it can open again later, and the
// open is tried once more. Each thread has its own holders.
struct HeldDescriptors {
    bool (*release)(void* owner) = nullptr;  // true when it closed any
    void* owner = nullptr;
    HeldDescriptors* next = nullptr;
};

thread_local HeldDescriptors* t_held = nullptr;

void hold(HeldDescriptors& held) {
    held.next = t_held;
    t_held = &held;
}

void unhold(HeldDescriptors& held) {
    for (HeldDescriptors** at = &t_held; *at != nullptr; at = &(*at)->next) {
        if (*at == &held) {
            *at = held.next;
            return;
        }
    }
}

bool release_held() {
    bool released = false;
    for (HeldDescriptors* held = t_held; held != nullptr; held = held->next) released |= held->release(held->owner);
    return released;
}

// Runs `open` (a descriptor, or -1 with errno set) again while the system
// interrupts it, and once more after the held descriptors are given up when
// the process has none free.
template <typename Open>
int open_retrying(Open open) {
    bool released = false;
    while (true) {
        const int fd = open();
        if (fd >= 0) return fd;
        if (errno == EINTR) continue;
        if ((errno == EMFILE || errno == ENFILE) && !released) {
            const int error = errno;
            released = true;
            if (release_held()) continue;
            errno = error;
        }
        return -1;
    }
}

// ---- Opening beneath a folder

// openat2 answers EAGAIN when a rename elsewhere raced its lookup; the lookup
// is then repeated, a bounded number of times.
constexpr int kRenameRaceRetries = 64;

// The longest path that one system call takes, its terminating NUL included.
constexpr std::size_t kPathCallBytes = 4096;

// The most links one lookup follows, as the system's own lookup allows.
constexpr int kMaxLinksFollowed = 40;

// The lookup of openat_beneath, name by name, for a system without openat2
// (Linux before 5.6, or a sandbox that filters the call out). Each name is
// opened beneath the folder reached so far without following a link; ".."
// goes back up no further than `dirfd`; a link is followed, unless
// `no_links`, only when its target is relative, and then resolved by the
// same rules from the folder that holds it. An absolute path or link target,
// or a ".." above `dirfd`, gives EXDEV, as openat2 does.
class NameByNameLookup {
public:
    NameByNameLookup(int dirfd, std::uint64_t flags, bool no_links)
        : dirfd_(dirfd), flags_(flags), no_links_(no_links) {}
    NameByNameLookup(const NameByNameLookup&) = delete;
    NameByNameLookup& operator=(const NameByNameLookup&) = delete;
    ~NameByNameLookup() {
        const int error = errno;
        for (int fd : folders_) ::close(fd);
        errno = error;
    }

    int open(std::string_view path) {
        if (path.empty()) return fail(ENOENT);
        std::string pending(path);
        std::size_t at = 0;
        int links = 0;
        while (true) {
            if (at < pending.size() && pending[at] == '/') return fail(EXDEV);
            const std::size_t end = std::min(pending.find('/', at), pending.size());
            const std::string name = pending.substr(at, end - at);
            std::size_t next = end;
            while (next < pending.size() && pending[next] == '/') ++next;
            const bool last = next == pending.size();
            if (name.empty() || name == ".") {
                if (last) return open_last(".");
            } else if (name == "..") {
                if (folders_.empty()) return fail(EXDEV);
                ::close(folders_.back());
                folders_.pop_back();
                if (last) return open_last(".");
            } else {
                const int fd = last ? open_last(name) : open_on_the_way(name);
                if (fd >= 0) {
                    if (last) return fd;
                    folders_.push_back(fd);
                } else if (fd == kIsLink) {
                    std::string target;
                    if (no_links_ || ++links > kMaxLinksFollowed) return fail(ELOOP);
                    if (!read_link(name, target)) return -1;
                    if (target.empty()) return fail(ENOENT);
                    if (target[0] == '/') return fail(EXDEV);
                    // The target's names take the link's place in the path.
                    if (!last) {
                        target += '/';
                        target.append(pending, next, std::string::npos);
                    }
                    pending.swap(target);
                    next = 0;
                } else {
                    return -1;
                }
            }
            at = next;
        }
    }

private:
    static constexpr int kIsLink = -2;

    int top() const { return folders_.empty() ? dirfd_ : folders_.back(); }
    static int fail(int error) {
        errno = error;
        return -1;
    }

    // A folder on the way, or kIsLink.
    int open_on_the_way(const std::string& name) {
        const int fd = ::openat(top(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOTDIR && is_link(name)) return kIsLink;
        return fd;
    }

    // The last name, opened as asked, or kIsLink when it is a link to follow.
    int open_last(const std::string& name) {
        const bool follow = (flags_ & O_NOFOLLOW) == 0;
        const int fd = ::openat(top(), name.c_str(), static_cast<int>(flags_ | O_NOFOLLOW | O_CLOEXEC));
        if (fd < 0) return follow && (errno == ELOOP || errno == ENOTDIR) && is_link(name) ? kIsLink : -1;
        // Opened without reading, a link is opened itself.
        struct stat info {};
        if (follow && (flags_ & O_PATH) != 0 && ::fstat(fd, &info) == 0 && S_ISLNK(info.st_mode)) {
            ::close(fd);
            return kIsLink;
        }
        return fd;
    }

    bool is_link(const std::string& name) const {
        struct stat info {};
        return ::fstatat(top(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    }

    bool read_link(const std::string& name, std::string& target) const {
        char bytes[kPathCallBytes];
        const ssize_t length = ::readlinkat(top(), name.c_str(), bytes, sizeof bytes);
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) == sizeof bytes) {
            errno = ENAMETOOLONG;
            return false;
        }
        target.assign(bytes, static_cast<std::size_t>(length));
        return true;
    }

    int dirfd_;
    std::uint64_t flags_;
    bool no_links_;
    std::vector<int> folders_;  // below dirfd_, owned
};

// Set once the system has answered that it has no openat2.
std::atomic<bool> g_without_openat2{false};

// `path` beneath `dirfd`: no absolute link, and no ".." or link that leads
// out of it, is followed.
int openat_beneath(int dirfd, const char* path, std::uint64_t flags, std::uint64_t resolve = 0) {
    open_how how{};
    how.flags = flags | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
    return open_retrying([&] {
        int fd = -1;
        if (!g_without_openat2.load(std::memory_order_relaxed)) {
            for (int attempt = 0; attempt <= kRenameRaceRetries; ++attempt) {
                fd = static_cast<int>(::syscall(SYS_openat2, dirfd, path, &how, sizeof how));
                if (fd >= 0 || errno != EAGAIN) break;
            }
            if (fd >= 0 || errno != ENOSYS) return fd;
            g_without_openat2.store(true, std::memory_order_relaxed);
        }
        NameByNameLookup lookup(dirfd, flags, (resolve & RESOLVE_NO_SYMLINKS) != 0);
        return lookup.open(path);
    });
}

// Opens `path` (beneath `dirfd`, or as named when `dirfd` is AT_FDCWD) for
// reading, when it is a regular file. What it names is looked at first
// through a descriptor that opens nothing (O_PATH), so that a device or FIFO
// is never opened; a regular file is then opened through that descriptor
// itself, so that it is the very file looked at. `listed_regular`: the
// folder's listing named a regular file, not a link; it is then opened at
// once, with no link followed at its end, and closed unread should it no
// longer be a regular file. `base_in_use`, when given, marks `dirfd` as held
// for as long as it is needed; the open through the file's own descriptor no
// longer needs it, so a process short of descriptors may give it up then.
InputFile open_regular(int dirfd, const char* path, bool listed_regular, bool* base_in_use = nullptr) {
    const bool beneath = dirfd != AT_FDCWD;
    const auto open_path = [&](std::uint64_t flags) {
        if (base_in_use != nullptr) *base_in_use = true;
        const int fd = beneath ? openat_beneath(dirfd, path, flags)
                               : open_retrying([&] { return ::open(path, static_cast<int>(flags) | O_CLOEXEC); });
        if (base_in_use != nullptr) *base_in_use = false;
        return fd;
    };
    struct stat info {};
    constexpr std::uint64_t kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

    if (listed_regular) {
        const int fd = open_path(kReadFlags | O_NOFOLLOW);
        if (fd >= 0) {
            if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
                return FileAccess::opened(fd, static_cast<std::uint64_t>(info.st_size));
            }
            ::close(fd);
            return FileAccess::failed(EINVAL);
        }
        // A link in its place since the listing: looked at as links are.
        if (errno != ELOOP) return FileAccess::failed(errno);
    }

    const int looked = open_path(O_PATH);
    if (looked < 0) return FileAccess::failed(errno);
    if (::fstat(looked, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(looked);
        return FileAccess::failed(EINVAL);
    }
    char own_path[32];
    std::snprintf(own_path, sizeof own_path, "/proc/self/fd/%d", looked);
    int fd = open_retrying([&] { return ::open(own_path, static_cast<int>(kReadFlags) | O_CLOEXEC); });
    if (fd < 0 && errno == ENOENT) {
        // No /proc: the path is opened again, and the file is read only when
        // it is still the one looked at (however the path was reached: the
        // folder's descriptor may have been given up meanwhile).
        fd = open_path(kReadFlags);
        struct stat again {};
        if (fd >= 0 && (::fstat(fd, &again) != 0 || again.st_dev != info.st_dev || again.st_ino != info.st_ino)) {
            ::close(fd);
            fd = -1;
            errno = EINVAL;
        }
    }
    const int error = errno;
    ::close(looked);
    if (fd < 0) return FileAccess::failed(error);
    return FileAccess::opened(fd, static_cast<std::uint64_t>(info.st_size));
}

bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// A folder opened for listing, or, when it may not be listed, for opening
// files beneath it.
int open_folder(const char* path) {
    int fd = open_retrying([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0 && errno == EACCES) fd = open_retrying([&] { return ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC); });
    return fd;
}

// A folder named `name` in `dirfd`, for listing, when it is one and not a link.
int open_subfolder(int dirfd, const char* name) {
    return open_retrying([&] {
        return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    });
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
    bool same_as(const struct stat& info) const { return known && info.st_dev == device && info.st_ino == inode; }
};

Identity identity_of(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    return Identity{info.st_dev, info.st_ino, true};
}

bool is_identity(int fd, const Identity& expected) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && expected.same_as(info);
}

}  // namespace

// ---- Errors

std::string io_error_text(int os_error) {
    std::string message = std::strerror(os_error);
    while (!message.empty() && std::strchr(" \t\n\f\r", message.back()) != nullptr) {
        message.pop_back();
    }
    return message + " (os error " + std::to_string(os_error) + ")";
}

bool is_shortage(int os_error) { return os_error == EMFILE || os_error == ENFILE || os_error == ENOMEM; }

std::string shortage_text(int os_error) {
    if (os_error == ENOMEM) return std::string(kOutOfMemoryError);
    return io_error_text(os_error);
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

// ---- Folders

Result<Folder> Folder::open(std::string_view path) {
    if (has_nul(path)) return Error{io_error_text(ENOENT)};
    const std::string named(path);
    const int fd = open_folder(named.c_str());
    if (fd < 0) return Error{io_error_text(errno)};
    return Folder(fd);
}

Folder::Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

// ---- Reading

InputFile InputFile::open(std::string_view path) {
    if (has_nul(path)) return FileAccess::failed(ENOENT);
    const std::string named(path);
    return open_regular(AT_FDCWD, named.c_str(), false);
}

InputFile InputFile::open_beneath(const Folder& folder, std::string_view relative) {
    if (has_nul(relative) || !folder.is_open()) return FileAccess::failed(ENOENT);
    const std::string named(relative);
    return open_regular(FileAccess::fd(folder), named.c_str(), false);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), size_(other.size_), offset_(other.offset_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        size_ = other.size_;
        offset_ = other.offset_;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> InputFile::read(char* into, std::size_t room) {
    if (fd_ < 0) return std::nullopt;
    // A known size is where the file ends; a size of 0 may be a file whose
    // size its file system does not tell, which is read to its end.
    if (size_ > 0) {
        if (offset_ >= size_) return 0;
        room = static_cast<std::size_t>(std::min<std::uint64_t>(room, size_ - offset_));
    }
    while (true) {
        const ssize_t n = ::read(fd_, into, room);
        if (n >= 0) {
            offset_ += static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
        if (errno == EINTR) continue;
        error_ = errno;
        return std::nullopt;
    }
}

bool read_text(InputFile& file, std::size_t max_bytes, std::string& text) {
    if (!file.is_open() || file.size() > max_bytes) return false;
    const auto size = static_cast<std::size_t>(file.size());
    // The whole file at once when its size is known; otherwise in growing
    // steps, up to one byte past the limit.
    text.resize(size > 0 ? size : 4096);
    std::size_t filled = 0;
    while (true) {
        if (filled == text.size()) {
            if (size > 0) break;
            if (filled > max_bytes) return false;
            text.resize(filled + std::min(max_bytes - filled + 1, 4096 + filled / 8));
        }
        const std::optional<std::size_t> n = file.read(text.data() + filled, text.size() - filled);
        if (!n) return false;
        if (*n == 0) break;
        filled += *n;
    }
    if (filled > max_bytes) return false;
    text.resize(filled);
    return is_valid_utf8(text);
}

bool read_text_file(const std::string& path, std::size_t max_bytes, std::string& text) {
    InputFile file = InputFile::open(path);
    return read_text(file, max_bytes, text);
}

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
    std::string text;
    if (!read_text_file(path, max_bytes, text)) return std::nullopt;
    return text;
}

// ---- A folder below a folder

struct FolderBelow::State {
    HeldDescriptors held;
    const Folder* base = nullptr;
    std::vector<std::string> names;
    int fd = -1;
    bool in_use = false;  // its descriptor is the base of an open under way
    bool missing = false;
    Identity identity;  // known once it has been found

    State() {
        held.owner = this;
        held.release = [](void* owner) {
            State& state = *static_cast<State*>(owner);
            if (state.fd < 0 || state.in_use) return false;
            ::close(state.fd);
            state.fd = -1;
            return true;
        };
        hold(held);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        unhold(held);
        if (fd >= 0) ::close(fd);
    }

    // 0 with the folder open, or the error that kept it closed.
    int open() {
        if (fd >= 0) return 0;
        if (missing || base == nullptr || !base->is_open()) return ENOENT;
        int current = FileAccess::fd(*base);
        for (const std::string& name : names) {
            // Opening beneath a descriptor needs no right to list it.
            const int next = openat_beneath(current, name.c_str(), O_PATH | O_DIRECTORY, RESOLVE_NO_SYMLINKS);
            const int error = errno;
            if (current != FileAccess::fd(*base)) ::close(current);
            if (next < 0) {
                if (!is_shortage(error)) missing = true;
                return error;
            }
            current = next;
        }
        if (!identity.known) {
            identity = identity_of(current);
        } else if (!is_identity(current, identity)) {
            ::close(current);
            missing = true;
            return ENOENT;
        }
        fd = current;
        return 0;
    }
};

FolderBelow::FolderBelow() = default;

FolderBelow::FolderBelow(const Folder& base, std::vector<std::string> names) : state_(std::make_unique<State>()) {
    state_->base = &base;
    state_->names = std::move(names);
}

FolderBelow::FolderBelow(FolderBelow&&) noexcept = default;
FolderBelow& FolderBelow::operator=(FolderBelow&&) noexcept = default;
FolderBelow::~FolderBelow() = default;

InputFile FolderBelow::open_beneath(std::string_view relative) const {
    if (!state_ || has_nul(relative)) return FileAccess::failed(ENOENT);
    if (const int error = state_->open(); error != 0) return FileAccess::failed(error);
    const std::string named(relative);
    return open_regular(state_->fd, named.c_str(), false, &state_->in_use);
}

// ---- Writing

namespace {

// Why the thing in a document's place does not take the document; nothing
// when it is a regular file of one name.
const char* refusal(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return " is a link; it was not written";
    if (!S_ISREG(info.st_mode)) return " is not a regular file; it was not written";
    if (info.st_nlink > 1) return " has other hard links; it was not written";
    return nullptr;
}

}  // namespace

Result<OutputFile> OutputFile::create(const Folder& folder, std::string_view name) {
    const std::string named(name);
    const int dirfd = FileAccess::fd(folder);
    struct stat info {};
    // Looked at first, so that a device or FIFO in the document's place is
    // refused without being opened.
    if (::fstatat(dirfd, named.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const char* why = refusal(info)) return Error{named + why};
    }
    // No O_TRUNC: the file is emptied only once it is known to be a regular
    // file of one name. O_NOFOLLOW: a link is never written through.
    // O_NONBLOCK: a FIFO arriving in its place is not waited for.
    const int fd = open_retrying([&] {
        return ::openat(dirfd, named.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                        0666);
    });
    if (fd < 0) {
        const int error = errno;
        if (::fstatat(dirfd, named.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (const char* why = refusal(info)) return Error{named + why};
        }
        return Error{io_error_text(error)};
    }
    const auto fail = [fd](std::string text) {
        ::close(fd);
        return Error{std::move(text)};
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return fail(io_error_text(errno));
    if (!S_ISREG(opened.st_mode)) return fail(named + refusal(opened));
    // The file opened must be, at one moment, what the document's name holds
    // and have no other name: a single look at the name gives both. Its link
    // count alone would not do, since the name may have been turned to
    // another file between the open and the look.
    if (::fstatat(dirfd, named.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return fail(io_error_text(errno));
    if (info.st_dev != opened.st_dev || info.st_ino != opened.st_ino) {
        const char* why = refusal(info);
        return fail(named + (why != nullptr ? why : " has other hard links; it was not written"));
    }
    if (const char* why = refusal(info)) return fail(named + why);
    if (info.st_size != 0 && ::ftruncate(fd, 0) != 0) return fail(io_error_text(errno));
    return OutputFile(fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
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

Status write_whole_file(const Folder& folder, std::string_view name, std::string_view bytes) {
    Result<OutputFile> file = OutputFile::create(folder, name);
    if (!file) return Error{file.error()};
    Status written = file.value().write_all(bytes);
    Status closed = file.value().close();
    if (!written) return written;
    return closed;
}

// ---- The folder walk
//
// Each folder's listing is read whole, with getdents64 into one buffer of
// the walk's own, before anything below it is visited; the listings of the
// folders on the current branch are kept there one after the other. Only
// the start folder and the last few folders of the branch keep their
// descriptors. A folder whose descriptor was given up is reached again from
// its child through "..", or from the nearest folder above it that is still
// open, name by name; either way only when it is still the same folder
// (device and inode).

struct DirectoryWalk::State {
    // Folders of the branch, below the start, that keep their descriptors.
    static constexpr std::size_t kHeldLevels = 8;
    static constexpr std::size_t kListingStep = 32 * 1024;

    struct Level {
        int fd = -1;  // the start's is the start folder's own
        bool in_use = false;
        Identity identity;                           // recorded when its descriptor is given up
        std::size_t begin = 0, end = 0, cursor = 0;  // its listing, in bytes of `listing`
        std::size_t names_begin = 0;                 // where its entries' names begin in `path`
    };

    HeldDescriptors held;
    std::string start;
    Folder start_folder;
    std::string path;
    std::size_t below_begin = 0;  // where the names below the start begin in `path`
    std::vector<Level> levels;
    std::size_t held_levels = 0;               // levels below the start with a descriptor
    std::unique_ptr<std::uint64_t[]> listing;  // 8-byte aligned, as the records are
    std::size_t listing_capacity = 0;          // in bytes
    std::size_t listing_used = 0;
    std::string name;  // one name, for an open
    WalkEntry entry;
    bool started = false;
    bool at_start = false;
    bool enter_last = false;
    int shortage = 0;

    explicit State(std::string_view from) : start(from) {
        held.owner = this;
        held.release = [](void* owner) { return static_cast<State*>(owner)->release(); };
        hold(held);
        if (has_nul(start)) return;  // names nothing
        const int fd = open_folder(start.c_str());
        if (fd >= 0) {
            start_folder = FileAccess::folder(fd);
        } else {
            note_failure(errno);
        }
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        unhold(held);
        for (std::size_t k = 1; k < levels.size(); ++k) {
            if (levels[k].fd >= 0) ::close(levels[k].fd);
        }
    }

    void note_failure(int error) {
        if (is_shortage(error) && shortage == 0) shortage = error;
    }

    void give_up(Level& level) {
        level.identity = identity_of(level.fd);
        ::close(level.fd);
        level.fd = -1;
        --held_levels;
    }

    // Gives up every descriptor below the start that is not in use.
    bool release() {
        bool released = false;
        for (std::size_t k = 1; k < levels.size(); ++k) {
            if (levels[k].fd >= 0 && !levels[k].in_use) {
                give_up(levels[k]);
                released = true;
            }
        }
        return released;
    }

    // Keeps the held descriptors within bounds, giving up those nearest the
    // start first; the deepest level keeps its own.
    void trim() {
        for (std::size_t k = 1; held_levels > kHeldLevels && k + 1 < levels.size(); ++k) {
            if (levels[k].fd >= 0 && !levels[k].in_use) give_up(levels[k]);
        }
    }

    // The name of level `k` (below the start), as `path` holds it.
    const char* level_name(std::size_t k) {
        const std::size_t begin = levels[k - 1].names_begin;
        name.assign(path, begin, levels[k].names_begin - 1 - begin);
        return name.c_str();
    }

    // The deepest level with its descriptor, opened again when it was given up.
    bool ensure_open(std::size_t deepest) {
        if (levels[deepest].fd >= 0) return true;
        std::size_t k = deepest;
        while (levels[k].fd < 0) --k;  // the start's is always open
        for (++k; k <= deepest; ++k) {
            Level& parent = levels[k - 1];
            parent.in_use = true;
            const int fd = open_subfolder(parent.fd, level_name(k));
            const int error = errno;
            parent.in_use = false;
            if (fd < 0) {
                note_failure(error);
                return false;
            }
            if (!is_identity(fd, levels[k].identity)) {
                ::close(fd);
                return false;
            }
            levels[k].fd = fd;
            ++held_levels;
        }
        trim();
        return true;
    }

    void read_listing(Level& level) {
        level.begin = level.cursor = listing_used;
        while (true) {
            if (listing_capacity - listing_used < kListingStep) {
                const std::size_t capacity = std::max(2 * listing_capacity, listing_used + kListingStep);
                auto grown = std::make_unique_for_overwrite<std::uint64_t[]>(capacity / 8);
                if (listing_used > 0) std::memcpy(grown.get(), listing.get(), listing_used);
                listing = std::move(grown);
                listing_capacity = capacity;
            }
            char* room = reinterpret_cast<char*>(listing.get()) + listing_used;
            const ssize_t n = ::getdents64(level.fd, room, listing_capacity - listing_used);
            if (n < 0 && errno == EINTR) continue;
            // The end of the listing, or an error that ends the rest of it:
            // what was read stays.
            if (n <= 0) {
                if (n < 0) note_failure(errno);
                break;
            }
            listing_used += static_cast<std::size_t>(n);
        }
        level.end = listing_used;
    }

    // Enters the folder that was visited last.
    void enter() {
        Level level;
        if (levels.empty()) {
            level.fd = FileAccess::fd(start_folder);
        } else {
            const std::size_t parent = levels.size() - 1;
            if (!ensure_open(parent)) return;  // its content is left out
            levels[parent].in_use = true;
            level.fd = open_subfolder(levels[parent].fd, path.c_str() + levels[parent].names_begin);
            const int error = errno;
            levels[parent].in_use = false;
            if (level.fd < 0) {
                note_failure(error);  // cannot be listed: its content is left out
                return;
            }
            ++held_levels;
        }
        if (path.empty() || path.back() != '/') path += '/';
        level.names_begin = path.size();
        if (levels.empty()) below_begin = level.names_begin;
        read_listing(level);
        levels.push_back(level);
        trim();
    }

    // Leaves the deepest folder, whose listing is done.
    void leave() {
        const std::size_t done = levels.size() - 1;
        if (done >= 1) {
            Level& parent = levels[done - 1];
            // Its parent gave up its descriptor and still has entries to
            // visit: reached again through "..".
            if (parent.fd < 0 && levels[done].fd >= 0 && parent.cursor < parent.end) {
                levels[done].in_use = true;
                const int up = open_retrying([&] {
                    return ::openat(levels[done].fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
                });
                levels[done].in_use = false;
                if (up >= 0 && is_identity(up, parent.identity)) {
                    parent.fd = up;
                    ++held_levels;
                } else if (up >= 0) {
                    ::close(up);
                }
            }
            if (levels[done].fd >= 0) {
                ::close(levels[done].fd);
                --held_levels;
            }
        }
        listing_used = levels[done].begin;
        levels.pop_back();
    }

    EntryKind kind_of(unsigned char type, const char* entry_name) {
        switch (type) {
            case DT_DIR: return EntryKind::Folder;
            case DT_REG: return EntryKind::File;
            case DT_LNK: return EntryKind::Link;
            case DT_UNKNOWN: break;
            default: return EntryKind::Other;
        }
        // The file system does not say in the listing: asked, without
        // following a link.
        const std::size_t deepest = levels.size() - 1;
        struct stat info {};
        if (!ensure_open(deepest) || ::fstatat(levels[deepest].fd, entry_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::Other;  // vanished: looked at by nothing
        }
        if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
        if (S_ISREG(info.st_mode)) return EntryKind::File;
        if (S_ISLNK(info.st_mode)) return EntryKind::Link;
        return EntryKind::Other;
    }

    const WalkEntry* visit_start() {
        started = true;
        if (has_nul(start)) return nullptr;  // names nothing
        EntryKind kind = EntryKind::Folder;
        if (!start_folder.is_open()) {
            // The start itself is followed when it is a link.
            struct stat info {};
            if (::stat(start.c_str(), &info) != 0) return nullptr;
            kind = S_ISDIR(info.st_mode)   ? EntryKind::Folder
                   : S_ISREG(info.st_mode) ? EntryKind::File
                                           : EntryKind::Other;
        }
        path = start;
        entry = WalkEntry{path, last_path_name(path), kind};
        at_start = true;
        enter_last = start_folder.is_open();
        return &entry;
    }

    const WalkEntry* next() {
        if (!started) return visit_start();
        at_start = false;
        if (enter_last) {
            enter_last = false;
            enter();
        }
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.cursor >= level.end) {
                leave();
                continue;
            }
            const char* record = reinterpret_cast<const char*>(listing.get()) + level.cursor;
            unsigned short length = 0;
            std::memcpy(&length, record + offsetof(struct dirent64, d_reclen), sizeof length);
            const auto type = static_cast<unsigned char>(record[offsetof(struct dirent64, d_type)]);
            const char* entry_name = record + offsetof(struct dirent64, d_name);
            level.cursor += length;
            if (entry_name[0] == '.' && (entry_name[1] == '\0' || (entry_name[1] == '.' && entry_name[2] == '\0'))) {
                continue;
            }
            const EntryKind kind = kind_of(type, entry_name);
            const std::size_t names_begin = levels.back().names_begin;
            path.resize(names_begin);
            path += entry_name;
            entry = WalkEntry{path, std::string_view(path).substr(names_begin), kind};
            enter_last = kind == EntryKind::Folder;
            return &entry;
        }
        return nullptr;
    }

    InputFile open_file() {
        if (at_start) return InputFile::open(start);
        if (levels.empty()) return FileAccess::failed(ENOENT);
        const bool listed_regular = entry.kind == EntryKind::File;
        // Beneath the start, so that a link to another file of the project
        // is followed; a path too long for one call is opened beneath its
        // own folder, by its name.
        if (path.size() - below_begin < kPathCallBytes) {
            return open_regular(levels[0].fd, path.c_str() + below_begin, listed_regular);
        }
        const std::size_t deepest = levels.size() - 1;
        if (!ensure_open(deepest)) return FileAccess::failed(shortage != 0 ? shortage : ENOENT);
        return open_regular(levels[deepest].fd, path.c_str() + levels[deepest].names_begin, listed_regular,
                            &levels[deepest].in_use);
    }
};

DirectoryWalk::DirectoryWalk(std::string_view start) : state_(std::make_unique<State>(start)) {}

DirectoryWalk::~DirectoryWalk() = default;

const WalkEntry* DirectoryWalk::next() { return state_->next(); }

void DirectoryWalk::skip_contents() { state_->enter_last = false; }

InputFile DirectoryWalk::open_file() { return state_->open_file(); }

const Folder* DirectoryWalk::start_folder() const {
    return state_->start_folder.is_open() ? &state_->start_folder : nullptr;
}

int DirectoryWalk::shortage() const { return state_->shortage; }

void walk_directory(std::string_view start, const std::function<bool(const WalkEntry&)>& visit) {
    DirectoryWalk walk(start);
    while (const WalkEntry* entry = walk.next()) {
        if (!visit(*entry)) walk.skip_contents();
    }
}

// ---- Path names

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
