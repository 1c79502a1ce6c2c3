// Small helpers shared by the unit tests: scratch folders and file writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/mule_model.h"

namespace tarnwick::testing {

// A fresh, empty folder below the system's temporary folder, removed when the
// object goes away.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes `content` to `relative` below the folder, creating parent folders.
    std::filesystem::path write(const std::string& relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

// Runs `body` in a child process, as the unprivileged user nobody when the
// tests run as root (as they do in CI), so that file permissions apply.
// Returns the child's exit status: `body`'s result, or 98 when it did not end
// normally, or 99 when the user could not be changed.
int run_unprivileged(const std::function<int()>& body);

// Runs `body` as run_unprivileged does, with files limited to `max_bytes`:
// a write past that fails with EFBIG ("File too large") instead of a signal.
int run_with_file_size_limit(std::uint64_t max_bytes, const std::function<int()>& body);

// Runs `body` in a child process whose descriptors above standard error are
// closed and which may open at most `max_descriptors` in all (standard input,
// output and error among them). Returns the child's exit status: `body`'s
// result, or 98 when it did not end normally.
int run_with_descriptor_limit(std::uint64_t max_descriptors, const std::function<int()>& body);

// Runs `body` in a child process whose address space may grow by at most
// `extra_bytes` beyond what it holds at the fork, with the same exit status.
// Under AddressSanitizer, which needs terabytes of address space, such limits
// do not work (memory_limits_work): nothing runs and the answer is 97.
int run_with_memory_limit(std::uint64_t extra_bytes, const std::function<int()>& body);
bool memory_limits_work();

// The number of descriptors the process holds.
std::size_t open_descriptors();

// Records every open of a file in one folder (not a look at it without
// opening, as O_PATH gives): reads, writes, FIFOs and devices alike.
class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& folder);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    // The names opened since the watch began, in order.
    std::vector<std::string> opened();

private:
    int fd_ = -1;
};

// Makes `depth` nested folders named `name` below `root`, however long the
// path, and calls `at_level(level, folder_descriptor)` in each (level 1 is
// the first below `root`), so that files can be put there with openat.
void make_deep_folders(const std::filesystem::path& root, std::size_t depth, const std::string& name,
                       const std::function<void(std::size_t level, int folder)>& at_level);

// Writes `content` to the file `name` in the folder open as `folder`.
void write_file_at(int folder, const std::string& name, std::string_view content);

// Makes `path` a file that reports `size` bytes and takes no room on disk.
void write_sparse_file(const std::filesystem::path& path, std::uint64_t size);

// Runs `body` on a thread of its own and waits for it. While an open of
// `fifo` waits for a peer that never comes, `body` cannot return: after ten
// seconds the FIFO is opened once for reading and writing, which releases
// that open, and the answer is false. True when `body` returned unaided.
bool returns_without_fifo_peer(const std::filesystem::path& fifo, const std::function<void()>& body);

std::string read_file(const std::filesystem::path& path);

// The four documents of one run, in the order they are written.
inline constexpr const char* kDocumentNames[] = {"mule_documentation.docx", "mule_documentation.md",
                                                 "mule_documentation.json", "mule_documentation.html"};

// The repository's top folder.
std::filesystem::path source_dir();

// Checks `actual` against the committed file tests/golden/`name`, where an
// expected document text is kept once; `name` may hold folders. With
// TARNWICK_UPDATE_GOLDEN set in the environment the file (and its folders) is
// written from `actual` instead, after a deliberate change of the text; the
// change is then reviewed as a difference of that file.
void expect_golden(const std::string& name, const std::string& actual);

// Expected texts put together from a writer's own texts: `text` with its "{}"
// holes filled in order, and texts joined.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values);
std::string joined(std::initializer_list<std::string_view> parts);

// A one-flow XML file whose flow is named `name`, and the names of a model's
// flows in sorted order, for cases where the walk's order does not matter.
std::string named_flow(const std::string& name);
std::vector<std::string> sorted_flow_names(const MuleProject& project);

}  // namespace tarnwick::testing
