// The floor of writing the documents: writes files of the given sizes from
// memory, one write call per file, each file created (or emptied) first.
// The bytes come from one untouched anonymous mapping as large as the largest
// file, so that the time is the writing alone, not the making of the bytes.
//
//   write_floor NAME=SIZE ...
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Target {
    std::string name;
    std::size_t size = 0;
};

bool write_whole(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Target> targets;
    std::size_t largest = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::size_t at = argument.rfind('=');
        Target target;
        if (at == std::string_view::npos ||
            std::from_chars(argument.data() + at + 1, argument.data() + argument.size(), target.size).ec !=
                std::errc()) {
            std::fprintf(stderr, "usage: write_floor NAME=SIZE ...\n");
            return 2;
        }
        target.name = std::string(argument.substr(0, at));
        largest = std::max(largest, target.size);
        targets.push_back(std::move(target));
    }
    void* bytes = ::mmap(nullptr, largest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) return 1;
    for (const Target& target : targets) {
        const int fd = ::open(target.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || !write_whole(fd, static_cast<const char*>(bytes), target.size) || ::close(fd) != 0) {
            std::perror(target.name.c_str());
            return 1;
        }
    }
    return 0;
}
