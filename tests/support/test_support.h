// Small helpers shared by the unit tests: scratch folders and file writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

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

}  // namespace tarnwick::testing
