// The operating system's file calls, in one place for the reader and the
// writers: folders opened once and files opened beneath them, the folder
// walk, reading in pieces, writing the documents, and the text of an I/O
// error. Paths are the file system's own bytes everywhere; turning them into
// UTF-8 text (utf8_lossy) is only for what the documents show.
//
// Nothing below a folder is opened by a path checked first and opened
// later: every open starts from a folder's descriptor, and a link is followed
// only while it stays beneath that folder. However deep a folder tree, a
// walk holds a small, fixed number of descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tarnwick {

// ---- Errors

// The message the system gives for an error code, trailing white space
// removed, then " (os error N)".
std::string io_error_text(int os_error);

// The file layer's own error for a write the system accepted with no byte.
inline constexpr std::string_view kShortWriteError = "failed to write whole buffer";

// Whether an error says that the process, not the file, ran short: of
// descriptors, or the system of memory. A run that meets one cannot go on as
// if the file were merely unreadable.
bool is_shortage(int os_error);

// The text a run fails with after such a shortage: "out of memory", or the
// I/O error's text for descriptors.
std::string shortage_text(int os_error);

// ---- Process set-up

// Makes a write past the process's file-size limit fail with its error
// ("File too large") instead of ending the process. Called once at start.
void ignore_file_size_signal();

// ---- Folders

// An open folder that files are opened beneath. Move-only; closes itself.
class Folder {
public:
    // The folder at `path`, followed where the path names a link (the path is
    // the user's choice). A folder that may not be listed still opens, for
    // opening files beneath it. A path holding a NUL byte names no folder.
    static Result<Folder> open(std::string_view path);

    Folder() = default;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    bool is_open() const { return fd_ >= 0; }

private:
    friend struct FileAccess;
    explicit Folder(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// ---- Reading

// A regular file open for reading, or the reason it is not. Move-only;
// closes itself.
class InputFile {
public:
    // The regular file at `path`, followed where the path names a link (the
    // path is the user's choice).
    static InputFile open(std::string_view path);
    // The regular file at `relative` beneath `folder`. A link on the way, the
    // last name's included, is followed only while it stays beneath the
    // folder; an absolute link, or a name or link that leads out through
    // "..", is refused before anything at its end is opened.
    static InputFile open_beneath(const Folder& folder, std::string_view relative);
    // Either way only a regular file is opened: a device, FIFO or socket at
    // the end is looked at, never opened.

    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool is_open() const { return fd_ >= 0; }
    // The error code that kept the file from being opened or read; 0 when
    // none. A shortage (is_shortage) is the process's, not the file's.
    int error() const { return error_; }

    // The size the system gave when the file was opened.
    std::uint64_t size() const { return size_; }

    // Reads the next bytes, at most `room`, into `into`: how many, or 0 at the
    // end. A file whose size is known ends after that many bytes, without a
    // read that finds the end. Nothing on a read error (see error()).
    std::optional<std::size_t> read(char* into, std::size_t room);

private:
    friend struct FileAccess;
    int fd_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t offset_ = 0;
};

// Reads the rest of `file` into `text`, whose storage is reused from one file
// to the next. False, with `text` unspecified, when the file is larger than
// `max_bytes` (refused by its size, before a byte is read), cannot be read,
// or is not valid UTF-8.
bool read_text(InputFile& file, std::size_t max_bytes, std::string& text);

// InputFile::open, then read_text.
bool read_text_file(const std::string& path, std::size_t max_bytes, std::string& text);
std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes);

// A folder below an open folder, reached through single names none of which
// is a link (src, then main, then resources). It is found when first needed
// and from then on stays that folder: when descriptors run short it may be
// closed, and it is opened again through the same names only while it is
// still the same folder. `base` must outlive it.
class FolderBelow {
public:
    FolderBelow();  // no folder: every file is unreadable
    FolderBelow(const Folder& base, std::vector<std::string> names);
    FolderBelow(FolderBelow&&) noexcept;
    FolderBelow& operator=(FolderBelow&&) noexcept;
    ~FolderBelow();

    // The regular file `relative` beneath the folder, opened as
    // InputFile::open_beneath opens it.
    InputFile open_beneath(std::string_view relative) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- Writing

// A document opened for writing only. Move-only; closes itself when
// destroyed.
class OutputFile {
public:
    // The document `name` in `folder`, created when missing. A link, anything
    // but a regular file, and a file with other hard links in the document's
    // place are refused before a byte of it changes, with a text that names
    // the document ("mule_documentation.md is a link; it was not written").
    // Only then is a present file emptied. Opening never waits for a pipe.
    static Result<OutputFile> create(const Folder& folder, std::string_view name);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Writes every byte; writes the system interrupts are repeated.
    Status write_all(std::string_view bytes);
    // Moves the write position to an offset from the start of the file.
    Status seek(std::uint64_t offset);
    // Closes the file; a failure to close is reported as an I/O error.
    Status close();

private:
    explicit OutputFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Creates or empties the document `name` in `folder`, as OutputFile::create
// does, writes `bytes` whole and closes it.
Status write_whole_file(const Folder& folder, std::string_view name, std::string_view bytes);

// ---- The folder walk

enum class EntryKind : std::uint8_t { File, Folder, Link, Other };

struct WalkEntry {
    std::string_view path;              // the start as given, then the names below it, joined with '/'
    std::string_view name;              // the entry's own name; for the start, its last path name
    EntryKind kind = EntryKind::Other;  // the entry itself: a link is a link, whatever it names
    bool is_folder() const { return kind == EntryKind::Folder; }
};

// Visits the start, then every entry below it, depth first, each folder
// before its contents, in the order in which the file system lists them. The
// start is followed when it is a link; links below it are visited but never
// entered. An entry that fails (vanished, a folder that cannot be listed) is
// left out and the walk goes on with the rest. There is no limit on depth or
// on the length of a path: each folder is opened by its one name from its
// parent, and the walk holds a few descriptors at any depth.
class DirectoryWalk {
public:
    explicit DirectoryWalk(std::string_view start);
    DirectoryWalk(const DirectoryWalk&) = delete;
    DirectoryWalk& operator=(const DirectoryWalk&) = delete;
    ~DirectoryWalk();

    // The next entry, or nothing after the last. The entry's views last until
    // the next call.
    const WalkEntry* next();
    // The folder that next() gave last is not entered.
    void skip_contents();

    // Opens the entry that next() gave last, a regular file, for reading:
    // beneath the start folder, through its path below the start, or beneath
    // its own folder when that path is too long for one system call; the
    // start itself as named.
    InputFile open_file();

    // The start folder, when the start is one that could be opened.
    const Folder* start_folder() const;

    // The error code of a shortage (is_shortage) that made the walk leave
    // something out; 0 when none did.
    int shortage() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The walk, as a visitor: a folder is entered when `visit` answers true for
// it. The views in an entry last until `visit` returns.
void walk_directory(std::string_view start, const std::function<bool(const WalkEntry&)>& visit);

// ---- Path names

// The last name of a path (trailing separators and "." ignored); empty when
// there is none, as for a root or a path ending in "..".
std::string_view last_path_name(std::string_view path);

// The part of the last name after its last dot; empty when the name has no
// dot or only a leading one.
std::string_view path_extension(std::string_view path);

}  // namespace tarnwick
