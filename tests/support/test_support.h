// Small helpers shared by the unit tests: scratch folders and file writing.
#pragma once

#include <filesystem>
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

std::string read_file(const std::filesystem::path& path);

// The folder of the committed test fixtures.
std::filesystem::path fixtures_dir();
// The repository's top folder.
std::filesystem::path source_dir();

}  // namespace tarnwick::testing
