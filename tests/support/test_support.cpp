/*
 * Helpers for the test suite: temporary folders, running a body in a forked child under dropped
 * privileges or a resource limit, counting descriptors, watching opens with inotify, building
 * folder chains of any depth by descriptor, golden-file checks, and small text and project
 * helpers. The fork helpers turn body's result into an exit status. They use 97 when a limit
 * cannot be set, 98 when the child did not exit normally, and 99 when dropping privileges fails.
 * When TARNWICK_TESTS_WITHOUT_OPENAT2 is set, a global environment installs a seccomp filter
 * before the tests run.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fts.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "doc_generator/page_text.h"

namespace tarnwick::testing {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern then names the created folder.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

namespace {

// Removes a tree of any depth: fts moves from folder to folder by name, so
// no path grows past what one system call takes.
void remove_deep_tree(const std::filesystem::path& root) {
    // fts_open takes a null-terminated array of non-const strings.
    char* roots[] = {const_cast<char*>(root.c_str()), nullptr};
    // FTS_PHYSICAL keeps symbolic links as entries to unlink rather than following them out of the
    // tree.
    FTS* tree = ::fts_open(roots, FTS_PHYSICAL | FTS_NOSTAT, nullptr);
    if (tree == nullptr) return;
    while (FTSENT* entry = ::fts_read(tree)) {
        // FTS_DP is the visit after a folder's contents, when rmdir can succeed. FTS_D, the visit
        // before them, is skipped, and every other entry is unlinked through the path relative to
        // where fts currently stands.
        if (entry->fts_info == FTS_DP) {
            ::rmdir(entry->fts_accpath);
        } else if (entry->fts_info != FTS_D) {
            ::unlink(entry->fts_accpath);
        }
    }
    ::fts_close(tree);
}

}  // namespace

// Errors are collected and ignored because a destructor must not throw. The owner bits go back on
// the root first, in case a test took them away, and the fts walk runs only when remove_all left
// the folder behind.
ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
    if (std::filesystem::exists(path_, ignored)) remove_deep_tree(path_);
}

// Creates any missing parent folders and replaces an existing file.
std::filesystem::path ScratchDir::write(const std::string& relative, std::string_view content) const {
    std::filesystem::path target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return target;
}

// Privileges are dropped only when running as root, in the order groups, gid, uid, because after
// setuid a later setgid would fail. Only the low 8 bits of body's result reach the parent: 256
// reads as 0.
int run_unprivileged(const std::function<int()>& body) {
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child,
// which would read as 98.
int run_with_file_size_limit(std::uint64_t max_bytes, const std::function<int()>& body) {
    return run_unprivileged([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{max_bytes, max_bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 97;
        return body();
    });
}

namespace {

// `body`'s result as a child process's exit status, or 98 when it did not
// end normally.
int run_forked(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

}  // namespace

// Closing every descriptor from 3 upward leaves only stdio, so with a limit of 5 the body can hold
// exactly descriptors 3 and 4.
int run_with_descriptor_limit(std::uint64_t max_descriptors, const std::function<int()>& body) {
    return run_forked([&] {
        ::close_range(3, ~0u, 0);
        const rlimit limit{max_descriptors, max_descriptors};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 97;
        return body();
    });
}

// Reports false under AddressSanitizer, detected through the GCC macro or clang's __has_feature.
// Its large shadow mapping does not fit under an address-space cap.
bool memory_limits_work() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// The cap is the child's current address space plus extra_bytes. For example, 2000 pages of 4096
// bytes plus 1048576 gives 9240576 bytes. Under a sanitizer it returns 97 without forking.
int run_with_memory_limit(std::uint64_t extra_bytes, const std::function<int()>& body) {
    if (!memory_limits_work()) return 97;
    return run_forked([&] {
        // The first field of statm: the size of the address space, in pages.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        statm.close();
        const std::uint64_t bytes = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + extra_bytes;
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 97;
        return body();
    });
}

// Counts the entries of /proc/self/fd.
std::size_t open_descriptors() {
    std::size_t count = 0;
    // The listing's own descriptor is not counted.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;
}

// Non-blocking, so opened() returns once the queue is empty. IN_OPEN reports the folder and its
// direct entries, not deeper levels.
OpenWatch::OpenWatch(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) {
        throw std::runtime_error("cannot watch " + folder.string());
    }
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
}

// Drains every queued event, so a later call sees only newer opens. Each event is a fixed header
// followed by len bytes of null-padded name; memcpy reads the header without relying on alignment.
// A len of 0 means the folder itself was opened and gives "".
std::vector<std::string> OpenWatch::opened() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            names.emplace_back(event.len > 0 ? name : "");
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return names;
}

// Each level is made and opened relative to the descriptor of the level above, so the total path
// length never matters and existing folders are reused. at_level gets levels 1 to depth with that
// level's descriptor, which is closed once the next level is open. A depth of 0 only opens and
// closes the root.
void make_deep_folders(const std::filesystem::path& root, std::size_t depth, const std::string& name,
                       const std::function<void(std::size_t level, int folder)>& at_level) {
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) throw std::runtime_error("cannot open " + root.string());
    for (std::size_t level = 1; level <= depth; ++level) {
        if (::mkdirat(folder, name.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("mkdirat: " + std::string(std::strerror(errno)));
        }
        // The outer descriptor is closed before inner is checked, so a failed open leaks nothing.
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        if (inner < 0) throw std::runtime_error("openat: " + std::string(std::strerror(errno)));
        folder = inner;
        at_level(level, folder);
    }
    ::close(folder);
}

void write_file_at(int folder, const std::string& name, std::string_view content) {
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + name);
    // A single write; anything short of the full size counts as failure.
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    if (!written) throw std::runtime_error("short write of " + name);
}

// Creates an empty file and extends it to size without writing any data.
void write_sparse_file(const std::filesystem::path& path, std::uint64_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(path, size);
}

// Runs body on a thread. Every 10 seconds it is still running, opening the FIFO read-write gives a
// blocked open its peer, and closing it at once leaves a writer with no reader. The result is true
// only when body finished within the first 10 seconds without this help, and the earlier SIGPIPE
// handler is put back after the join.
bool returns_without_fifo_peer(const std::filesystem::path& fifo, const std::function<void()>& body) {
    // A writer released this way finds no reader left: an error, not a signal.
    void (*const earlier)(int) = std::signal(SIGPIPE, SIG_IGN);
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    bool released = false;
    while (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        released = true;
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    runner.join();
    std::signal(SIGPIPE, earlier);
    return !released;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::filesystem::path source_dir() { return TARNWICK_SOURCE_DIR; }

// With TARNWICK_UPDATE_GOLDEN set to any value, it writes actual over the golden file and checks
// only the write. Otherwise the file must exist, since the ASSERT returns from this function, and
// must match byte for byte.
void expect_golden(const std::string& name, const std::string& actual) {
    const std::filesystem::path path = source_dir() / "tests" / "golden" / name;
    if (std::getenv("TARNWICK_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "no golden file " << path;
    EXPECT_EQ(actual, read_file(path)) << "against the golden file " << path;
}

std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    append_filled(out, text, values);
    return out;
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

std::string named_flow(const std::string& name) { return "<mule><flow name=\"" + name + "\"><logger/></flow></mule>"; }

// Sorted so that tests compare names regardless of the project's flow order.
std::vector<std::string> sorted_flow_names(const MuleProject& project) {
    std::vector<std::string> names;
    for (const MuleFlow& flow : project.flows) names.push_back(flow.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tarnwick::testing

// With TARNWICK_TESTS_WITHOUT_OPENAT2 set, the runner answers every openat2
// call with ENOSYS from its start, as a kernel before Linux 5.6 or a sandbox
// that filters the call out would, so that the file layer's rules are
// checked on its name-by-name lookup too.
namespace {

// The filter loads the system call number. On openat2 it falls through to return ENOSYS; any other
// call jumps one instruction to allow. NO_NEW_PRIVS is set first so the filter can be installed
// without privileges, and a direct openat2 call then confirms the filter is active.
class WithoutOpenat2 : public ::testing::Environment {
public:
    void SetUp() override {
        struct sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        struct sock_fprog program {};
        program.len = static_cast<unsigned short>(std::size(filter));
        program.filter = filter;
        ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0) << std::strerror(errno);
        ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0) << std::strerror(errno);
        ASSERT_EQ(::syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0), -1);
        ASSERT_EQ(errno, ENOSYS);
    }
};

// Registered during static initialization, before any test runs, and only when the variable is
// set.
[[maybe_unused]] ::testing::Environment* const kWithoutOpenat2 =
    std::getenv("TARNWICK_TESTS_WITHOUT_OPENAT2") != nullptr ? ::testing::AddGlobalTestEnvironment(new WithoutOpenat2)
                                                             : nullptr;

}  // namespace
