#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "support/test_support.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using tarnwick::testing::OpenWatch;
using tarnwick::testing::read_file;
using tarnwick::testing::ScratchDir;
using Lines = std::vector<std::string>;

// A walk from `start`: every entry's path after the start, in walk order,
// and the paths of the entries reported as folders.
struct Walked {
    Lines paths;
    Lines folders;
};

Walked walk_all(const std::string& start, const std::function<bool(const WalkEntry&)>& enter = {}) {
    Walked walked;
    walk_directory(start, [&](const WalkEntry& entry) {
        std::string path(entry.path.substr(std::min(entry.path.size(), start.size())));
        if (entry.is_folder()) walked.folders.push_back(path);
        walked.paths.push_back(std::move(path));
        return !enter || enter(entry);
    });
    return walked;
}

Lines sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(DirectoryWalk, DepthFirstEachFolderBeforeItsContent) {
    ScratchDir project;
    for (const char* name : {"a/b/c.xml", "a/b/d.txt", "a/e.txt", "f/g/h.txt", "i.txt"}) project.write(name, "x");
    const Walked walked = walk_all(project.str());
    EXPECT_EQ(sorted(walked.paths),
              (Lines{"", "/a", "/a/b", "/a/b/c.xml", "/a/b/d.txt", "/a/e.txt", "/f", "/f/g", "/f/g/h.txt", "/i.txt"}));
    EXPECT_EQ(sorted(walked.folders), (Lines{"", "/a", "/a/b", "/f", "/f/g"}));
    ASSERT_FALSE(walked.paths.empty());
    EXPECT_EQ(walked.paths.front(), "");
    // Every folder is followed at once by everything below it, and by
    // nothing else until that is done.
    for (const std::string& folder : walked.folders) {
        SCOPED_TRACE(folder);
        const auto at = std::find(walked.paths.begin(), walked.paths.end(), folder);
        auto next = at + 1;
        while (next != walked.paths.end() && next->starts_with(folder + "/")) ++next;
        EXPECT_EQ(std::count_if(next, walked.paths.end(),
                                [&](const std::string& p) { return p.starts_with(folder + "/"); }),
                  0);
    }
}

TEST(DirectoryWalk, LinksAreListedButNeverEntered) {
    ScratchDir project;
    project.write("a/b.xml", "x");
    fs::create_directory_symlink(project.path(), project.path() / "a/up");
    fs::create_directory_symlink(project.path() / "a", project.path() / "loop.xml");
    fs::create_symlink(project.path() / "a/b.xml", project.path() / "file-link");
    fs::create_symlink("missing", project.path() / "dangling");
    const Walked walked = walk_all(project.str());
    EXPECT_EQ(sorted(walked.paths), (Lines{"", "/a", "/a/b.xml", "/a/up", "/dangling", "/file-link", "/loop.xml"}));
    EXPECT_EQ(sorted(walked.folders), (Lines{"", "/a"}));

    // The start itself is followed when it is a link.
    ScratchDir elsewhere;
    fs::create_directory_symlink(project.path() / "a", elsewhere.path() / "start");
    const Walked through_link = walk_all(elsewhere.str() + "/start");
    EXPECT_EQ(sorted(through_link.paths), (Lines{"", "/b.xml", "/up"}));
    EXPECT_EQ(through_link.folders, Lines{""});
}

TEST(DirectoryWalk, PathsAreTheStartAndTheFileSystemsBytes) {
    ScratchDir project;
    project.write("caf\xE9.xml", "x");
    project.write("d\xFF/in.xml", "x");
    const struct {
        std::string start;
        Lines paths;
    } cases[] = {
        {project.str(), {"", "/caf\xE9.xml", "/d\xFF", "/d\xFF/in.xml"}},
        {project.str() + "/", {"", "caf\xE9.xml", "d\xFF", "d\xFF/in.xml"}},
        {project.str() + "//", {"", "caf\xE9.xml", "d\xFF", "d\xFF/in.xml"}},
        {project.str() + "/d\xFF", {"", "/in.xml"}},
        {project.str() + "/caf\xE9.xml", {""}},
        {project.str() + "/missing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(sorted(walk_all(c.start).paths), c.paths);
    }
}

TEST(DirectoryWalk, OnlyFoldersTheVisitorAsksForAreEntered) {
    ScratchDir project;
    for (const char* name : {"keep/a.xml", "skip/b.xml", "skip/deeper/c.xml"}) project.write(name, "x");
    const Walked walked = walk_all(project.str(), [](const WalkEntry& entry) { return entry.name != "skip"; });
    EXPECT_EQ(sorted(walked.paths), (Lines{"", "/keep", "/keep/a.xml", "/skip"}));
}

TEST(DirectoryWalk, KeepsGoingWhenEntriesVanishDuringTheWalk) {
    const auto folder_name = [](int i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%d", i);
        return std::string(name);
    };
    ScratchDir project;
    for (int i = 0; i < 50; ++i) project.write(folder_name(i) + "/a.xml", "<a/>");
    project.write("z/keep.xml", "<a/>");
    Lines seen;
    bool removed = false;
    walk_directory(project.str(), [&](const WalkEntry& entry) {
        const std::string path(entry.path);
        seen.push_back(path);
        if (!removed && path != project.str()) {
            // Remove every other numbered folder while the walk is under way.
            for (int i = 0; i < 50; ++i) {
                fs::path folder = project.path() / folder_name(i);
                if (path.rfind(folder.string(), 0) != 0) fs::remove_all(folder);
            }
            removed = true;
        }
        return true;
    });
    EXPECT_NE(std::find(seen.begin(), seen.end(), project.str() + "/z/keep.xml"), seen.end());
    // Nothing below a removed folder can have been listed.
    EXPECT_LE(seen.size(), 4u + 50u);
}

// The walk's own descriptors stay few however deep the tree: at every level
// a file, and a sibling folder that the walk enters only after it has come
// back from the whole chain below, so that it must find each parent again.
TEST(DirectoryWalk, HoldsAFewDescriptorsAtAnyDepthAndFindsEveryParentAgain) {
    constexpr std::size_t kDepth = 300;
    ScratchDir project;
    Lines expected{""};
    std::string folder;
    tarnwick::testing::make_deep_folders(project.path(), kDepth, "d", [&](std::size_t, int fd) {
        folder += "/d";
        tarnwick::testing::write_file_at(fd, "f.xml", "<a/>");
        ASSERT_EQ(::mkdirat(fd, "s", 0755), 0);
        const int sibling = ::openat(fd, "s", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(sibling, 0);
        tarnwick::testing::write_file_at(sibling, "s.xml", "<a/>");
        ::close(sibling);
        for (const char* name : {"", "/f.xml", "/s", "/s/s.xml"}) expected.push_back(folder + name);
    });
    const std::size_t before = tarnwick::testing::open_descriptors();
    std::size_t most = 0;
    const Walked walked = walk_all(project.str(), [&](const WalkEntry&) {
        most = std::max(most, tarnwick::testing::open_descriptors());
        return true;
    });
    EXPECT_EQ(sorted(walked.paths), sorted(expected));
    // The start, the last few folders of the branch, nothing per level.
    EXPECT_LE(most, before + 10);
    EXPECT_EQ(tarnwick::testing::open_descriptors(), before);
}

// A folder that the walk has left without its descriptor is found again
// only when it is still the same folder. Here the chain below it is moved
// out of the project while the walk is deep inside it: the way back up from
// there leads to a folder outside, which holds folders of the same names as
// the project's, and none of them may be listed.
TEST(DirectoryWalk, AChainMovedOutDuringTheWalkLeadsNowhereOutside) {
    ScratchDir project;
    ScratchDir outside;
    tarnwick::testing::make_deep_folders(project.path(), 4, "l", [](std::size_t, int) {});
    const fs::path fourth = project.path() / "l/l/l/l";
    tarnwick::testing::make_deep_folders(fourth, 12, "l", [](std::size_t level, int fd) {
        if (level == 12) tarnwick::testing::write_file_at(fd, "end.xml", "<a/>");
    });
    // Siblings of the chain that the folder lists after it: those are
    // visited once the walk has come back up.
    const auto listed_after_chain = [&] {
        Lines after;
        bool chain_seen = false;
        for (const auto& entry : fs::directory_iterator(fourth)) {
            const std::string name = entry.path().filename().string();
            if (name == "l") {
                chain_seen = true;
            } else if (chain_seen) {
                after.push_back(name);
            }
        }
        return after;
    };
    for (int i = 0; listed_after_chain().size() < 3; ++i)
        project.write("l/l/l/l/s" + std::to_string(i) + "/in.xml", "<a/>");
    const Lines after = listed_after_chain();
    for (const std::string& name : after) outside.write("moved-to/" + name + "/secret.xml", "<a/>");
    fs::create_directories(outside.path() / "moved-to");

    Lines seen;
    walk_directory(project.str(), [&](const WalkEntry& entry) {
        seen.emplace_back(entry.name);
        if (entry.name == "end.xml") {
            fs::rename(fourth / "l", outside.path() / "moved-to" / "l");
        }
        return true;
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "end.xml"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "secret.xml"), 0);
    // The project's own siblings are still visited, through the folder found
    // again from the start.
    EXPECT_EQ(static_cast<std::size_t>(std::count(seen.begin(), seen.end(), "in.xml")),
              std::distance(fs::directory_iterator(fourth), fs::directory_iterator()));
}

TEST(LastPathName, TheNameAfterTheLastSeparator) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"a/b/orders.xml", "orders.xml"},
        {"orders.xml", "orders.xml"},
        {"/orders.xml", "orders.xml"},
        {"a/b/", "b"},
        {"a/b//", "b"},
        {"a/b/.", "b"},
        {"a/b/./.", "b"},
        {"a/.hidden", ".hidden"},
        {"a/caf\xE9.xml", "caf\xE9.xml"},
        {"a\\b.xml", "a\\b.xml"},
        {"a/..", ""},
        {"..", ""},
        {".", ""},
        {"/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(last_path_name(c.path), c.name);
    }
}

TEST(IoErrorText, TheSystemMessageThenTheCode) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, "No such file or directory (os error 2)"},
        {EACCES, "Permission denied (os error 13)"},
        {EISDIR, "Is a directory (os error 21)"},
        {ENXIO, "No such device or address (os error 6)"},
        {ELOOP, "Too many levels of symbolic links (os error 40)"},
        {ENOSPC, "No space left on device (os error 28)"},
        {12345, "Unknown error 12345 (os error 12345)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(io_error_text(c.code), c.text);
    }
}

// Makes a FIFO at `path`.
void make_fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << std::strerror(errno); }

TEST(ReadTextFile, RegularFilesWithinTheLimitOnly) {
    ScratchDir dir;
    dir.write("plain.xml", "<a/>");
    dir.write("ten.xml", "0123456789");
    dir.write("empty.xml", "");
    dir.write("latin1.xml", "caf\xE9");
    fs::create_directory(dir.path() / "folder.xml");
    fs::create_symlink(dir.path() / "plain.xml", dir.path() / "link.xml");
    fs::create_symlink("/dev/zero", dir.path() / "device.xml");  // would never end if read
    make_fifo(dir.path() / "fifo.xml");
    // Three gigabytes that take no room on disk: refused by the size alone,
    // before any storage is taken for them.
    tarnwick::testing::write_sparse_file(dir.path() / "sparse.xml", std::uint64_t{3} << 30);
    const struct {
        const char* name;
        std::size_t max_bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"plain.xml", 100, "<a/>"},
        {"ten.xml", 10, "0123456789"},
        {"ten.xml", 9, std::nullopt},
        {"empty.xml", 0, ""},
        {"link.xml", 100, "<a/>"},  // links are followed
        {"latin1.xml", 100, std::nullopt},
        {"folder.xml", 100, std::nullopt},
        {"device.xml", 100, std::nullopt},
        {"fifo.xml", 100, std::nullopt},
        {"sparse.xml", std::size_t{1} << 20, std::nullopt},
        {"missing.xml", 100, std::nullopt},
    };
    std::string reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at most " + std::to_string(c.max_bytes));
        const std::string path = (dir.path() / c.name).string();
        std::optional<std::string> read;
        bool read_into_reused = false;
        EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(dir.path() / "fifo.xml", [&] {
            read = read_text_file(path, c.max_bytes);
            read_into_reused = read_text_file(path, c.max_bytes, reused);
        }));
        EXPECT_EQ(read, c.text);
        EXPECT_EQ(read_into_reused, c.text.has_value());
        if (c.text) {
            EXPECT_EQ(reused, *c.text);
        }
    }
}

// Files beneath a folder: a link is followed only while it stays beneath the
// folder, and only a regular file is opened. What is refused is looked at
// without being opened: neither a file outside nor a FIFO or device, inside
// or outside, sees an open.
TEST(InputFile, OpenedBeneathAFolderOnlyWhereItStaysBeneath) {
    ScratchDir project;
    ScratchDir outside;
    const fs::path p = project.path();
    const std::string outside_name = outside.path().filename().string();
    project.write("plain.xml", "plain");
    project.write("sub/inner.xml", "inner");
    outside.write("private.xml", "private");
    make_fifo(outside.path() / "fifo");
    make_fifo(p / "pipe");
    // Device nodes need the right to make them; without it their rows are left out.
    const bool devices = ::mknod((p / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                         ::mknod((outside.path() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink("sub/inner.xml", p / "down.xml");
    fs::create_symlink("../plain.xml", p / "sub/up.xml");
    fs::create_symlink(p / "plain.xml", p / "absolute-inside.xml");
    fs::create_symlink(outside.path() / "private.xml", p / "absolute-outside.xml");
    fs::create_symlink("../" + outside_name + "/private.xml", p / "relative-outside.xml");
    fs::create_symlink(outside.path() / "fifo", p / "fifo-outside.xml");
    fs::create_symlink("pipe", p / "fifo-inside.xml");
    fs::create_symlink(outside.path() / "null", p / "device-outside.xml");
    fs::create_symlink("null", p / "device-inside.xml");
    fs::create_symlink("/dev/ptmx", p / "ptmx.xml");
    fs::create_directory_symlink(outside.path(), p / "outside-folder");
    fs::create_directory(p / "folder.xml");

    const struct {
        std::string relative;
        std::optional<std::string> text;
        bool device = false;
    } cases[] = {
        {"plain.xml", "plain"},
        {"sub/inner.xml", "inner"},
        {"down.xml", "inner"},
        {"sub/up.xml", "plain"},
        {"sub/../plain.xml", "plain"},
        {"absolute-inside.xml", std::nullopt},
        {"absolute-outside.xml", std::nullopt},
        {"relative-outside.xml", std::nullopt},
        {"../" + outside_name + "/private.xml", std::nullopt},
        {"outside-folder/private.xml", std::nullopt},
        {outside.str() + "/private.xml", std::nullopt},
        {"fifo-outside.xml", std::nullopt},
        {"fifo-inside.xml", std::nullopt},
        {"pipe", std::nullopt},
        {"device-outside.xml", std::nullopt, true},
        {"device-inside.xml", std::nullopt, true},
        {"null", std::nullopt, true},
        {"ptmx.xml", std::nullopt},
        {"folder.xml", std::nullopt},
        {"missing.xml", std::nullopt},
        {"", std::nullopt},
        {std::string("plain.xml\0.x", 11), std::nullopt},
    };
    const Result<Folder> folder = Folder::open(project.str());
    ASSERT_TRUE(folder.ok()) << folder.error();
    OpenWatch inside_watch(p);
    OpenWatch outside_watch(outside.path());
    for (const auto& c : cases) {
        if (c.device && !devices) continue;
        SCOPED_TRACE(c.relative);
        std::optional<std::string> read;
        EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(outside.path() / "fifo", [&] {
            InputFile file = InputFile::open_beneath(folder.value(), c.relative);
            std::string text;
            if (read_text(file, 100, text)) read = text;
        }));
        EXPECT_EQ(read, c.text);
    }
    EXPECT_EQ(outside_watch.opened(), Lines{});
    for (const std::string& name : inside_watch.opened()) EXPECT_EQ(name, "plain.xml");

    // The file a path names as the user gave it: a link is followed wherever
    // it leads, but still only a regular file is opened.
    EXPECT_EQ(read_text_file(p / "absolute-outside.xml", 100), "private");
    EXPECT_EQ(read_text_file(p / "fifo-outside.xml", 100), std::nullopt);
    if (devices) {
        EXPECT_EQ(read_text_file(p / "device-outside.xml", 100), std::nullopt);
    }
    EXPECT_EQ(outside_watch.opened(), Lines{"private.xml"});
}

TEST(OutputFile, OnlyARegularFileOfOneNameTakesADocument) {
    ScratchDir dir;
    ScratchDir outside;
    outside.write("bashrc", "outside");
    const fs::path folder = dir.path();
    fs::create_symlink(outside.path() / "bashrc", folder / "link");
    fs::create_symlink(outside.path() / "created", folder / "dangling");
    fs::create_directory_symlink(outside.path(), folder / "folder-link");
    fs::create_hard_link(outside.path() / "bashrc", folder / "hard-link");
    dir.write("twin", "twin content");
    fs::create_hard_link(folder / "twin", folder / "twin-inside");
    fs::create_directory(folder / "folder");
    make_fifo(folder / "fifo");
    make_fifo(folder / "fifo-with-reader");
    const int reader = ::open((folder / "fifo-with-reader").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socket_path = (folder / "socket").string();
        ASSERT_LT(socket_path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
        ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(sock);
    }
    // A device node needs the right to make one; without it the row is left out.
    const bool device = ::mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    dir.write("regular", "earlier content");
    Result<Folder> opened_folder = Folder::open(folder.string());
    ASSERT_TRUE(opened_folder.ok()) << opened_folder.error();

    const std::string kLink = " is a link; it was not written";
    const std::string kNotRegular = " is not a regular file; it was not written";
    const std::string kHardLinks = " has other hard links; it was not written";
    const struct {
        const char* name;
        std::string error;  // empty: opens, and the file is emptied
    } cases[] = {
        {"regular", ""},
        {"new", ""},
        {"link", "link" + kLink},
        {"dangling", "dangling" + kLink},
        {"folder-link", "folder-link" + kLink},
        {"hard-link", "hard-link" + kHardLinks},
        {"twin", "twin" + kHardLinks},
        {"folder", "folder" + kNotRegular},
        {"fifo", "fifo" + kNotRegular},
        {"fifo-with-reader", "fifo-with-reader" + kNotRegular},
        {"socket", "socket" + kNotRegular},
        {"device", "device" + kNotRegular},
        {"missing/new", "No such file or directory (os error 2)"},
    };
    OpenWatch watch(folder);
    for (const auto& c : cases) {
        if (std::string_view(c.name) == "device" && !device) continue;
        SCOPED_TRACE(c.name);
        std::optional<Result<OutputFile>> opened;
        EXPECT_TRUE(tarnwick::testing::returns_without_fifo_peer(folder / "fifo", [&] {
            opened.emplace(OutputFile::create(opened_folder.value(), c.name));
        }));
        ASSERT_TRUE(opened.has_value());
        if (c.error.empty()) {
            ASSERT_TRUE(opened->ok()) << opened->error();
            EXPECT_TRUE(opened->value().close().ok());
            EXPECT_EQ(read_file(folder / c.name), "");
        } else {
            ASSERT_FALSE(opened->ok());
            EXPECT_EQ(opened->error(), c.error);
        }
    }
    // What is refused is never opened, so a device or FIFO never sees it.
    EXPECT_EQ(watch.opened(), (Lines{"regular", "new"}));
    ::close(reader);
    EXPECT_EQ(read_file(outside.path() / "bashrc"), "outside");
    EXPECT_EQ(read_file(folder / "twin"), "twin content");
    EXPECT_FALSE(fs::exists(outside.path() / "created"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST(WriteWholeFile, AWriteTheSystemRefusesGivesItsMessage) {
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string path = dir.str() + "/mule_documentation.md";
    const int status = tarnwick::testing::run_with_file_size_limit(16, [&] {
        const Result<Folder> folder = Folder::open(dir.str());
        if (!folder) return 2;
        const Status written = write_whole_file(folder.value(), "mule_documentation.md", std::string(1000, 'x'));
        return !written.ok() && written.error() == "File too large (os error 27)" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(path), std::string(16, 'x'));
}

}  // namespace
}  // namespace tarnwick
