/*
 * Writes an uncompressed ZIP archive of the document parts, one entry after another, into a
 * seekable output file. Packing keeps the entries begun so far and `end`, the offset where the
 * next local header goes. Each local header is written with a zero CRC and zero sizes, its data
 * follows, and complete_entry seeks back to fill those fields before returning to `end`. Once
 * every entry is written, the central directory and end record go at `end`. fits_without_zip64
 * runs first, so each size and offset later cast to 32 bits keeps its value, and after a failure
 * try_to_finish still writes what it can.
 */
#include "doc_generator/docx/docx_container.h"

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace tarnwick {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kVersionMadeBy = 0x032E;  // Unix, format 4.6
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kTime = 0;                          // 00:00:00
constexpr std::uint16_t kDate = 0x0021;                     // 1980-01-01
constexpr std::uint32_t kFileAttributes = 0x81ED0000;       // regular file, rwxr-xr-x
constexpr std::uint32_t kDirectoryAttributes = 0x41ED0000;  // directory, rwxr-xr-x
// The fixed parts of the local header, the central header and the end record as written below: 30,
// 46 and 22 bytes, before any name.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
// Signature 4, version 2, flags 2, method 2, time 2 and date 2 bytes: the CRC-32 and the two sizes
// start 14 bytes into the local header.
constexpr std::size_t kCrcFieldOffset = 14;
constexpr std::uint64_t kZipLimit = 0xFFFFFFFF;

constexpr std::string_view kDirectories[] = {"word/", "word/_rels/", "_rels/", "docProps/"};

// Low byte first, as the format stores every number; put16 of 0x0021 appends 21 and then 00.
void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

struct Entry {
    std::string_view name;
    std::string_view data;
    bool directory = false;
    std::uint32_t crc = 0;
    std::uint64_t offset = 0;  // of the local header
};

// The CRC-32 and the two sizes, as the local header and the central header
// both hold them.
std::string sizes_field(const Entry& entry) {
    std::string out;
    put32(out, entry.crc);
    // The entries are stored without compression, so the compressed size and the uncompressed size
    // are the same value.
    put32(out, static_cast<std::uint32_t>(entry.data.size()));
    put32(out, static_cast<std::uint32_t>(entry.data.size()));
    return out;
}

std::string local_header(const Entry& entry) {
    std::string out;
    out.reserve(kLocalHeaderSize + entry.name.size());
    put32(out, kLocalHeaderSignature);
    put16(out, kVersionNeeded);
    put16(out, 0);  // flags: no data descriptor
    put16(out, kStored);
    put16(out, kTime);
    put16(out, kDate);
    put32(out, 0);  // CRC-32 and sizes, filled in after the data
    put32(out, 0);
    put32(out, 0);
    put16(out, static_cast<std::uint16_t>(entry.name.size()));
    put16(out, 0);  // no extra field
    out += entry.name;
    return out;
}

std::string central_directory(const std::vector<Entry>& entries, std::uint64_t offset) {
    std::string out;
    std::size_t size = 0;
    // The directory's size is summed first. It sizes the reservation and is also the end record's
    // size field, which leaves out the end record itself.
    for (const Entry& entry : entries) size += kCentralHeaderSize + entry.name.size();
    out.reserve(size + kEndRecordSize);
    for (const Entry& entry : entries) {
        put32(out, kCentralHeaderSignature);
        put16(out, kVersionMadeBy);
        put16(out, kVersionNeeded);
        put16(out, 0);
        put16(out, kStored);
        put16(out, kTime);
        put16(out, kDate);
        out += sizes_field(entry);
        put16(out, static_cast<std::uint16_t>(entry.name.size()));
        put16(out, 0);  // extra field
        put16(out, 0);  // comment
        put16(out, 0);  // disk number start
        put16(out, 0);  // internal attributes
        put32(out, entry.directory ? kDirectoryAttributes : kFileAttributes);
        // The offset of the entry's local header; fits_without_zip64 has kept it within 32 bits.
        put32(out, static_cast<std::uint32_t>(entry.offset));
        out += entry.name;
    }
    put32(out, kEndRecordSignature);
    put16(out, 0);  // this disk
    put16(out, 0);  // disk of the central directory
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(size));
    // `offset` is where the directory starts, which is the end of the last entry.
    put32(out, static_cast<std::uint32_t>(offset));
    put16(out, 0);  // no archive comment
    return out;
}

// The packing under way: the entries begun so far and where the central
// directory goes once the entry under way is complete.
struct Packing {
    // Refers to pack_docx's own file, which pack_docx closes after packing.
    OutputFile& file;
    std::vector<Entry> entries;
    std::uint64_t end = 0;  // the end of the last entry begun, its data included
    // Set while an entry's header still holds a zero CRC and zero sizes, so that try_to_finish
    // knows to fill them in.
    bool entry_open = false;

    // Fills in the CRC-32 and sizes of the entry under way and returns to the
    // end of its data.
    Status complete_entry() {
        const Entry& entry = entries.back();
        // Seeks back into the entry's own local header, 14 bytes past its offset.
        if (Status s = file.seek(entry.offset + kCrcFieldOffset); !s) return s;
        if (Status s = file.write_all(sizes_field(entry)); !s) return s;
        // Returns to the end of the data, where the next local header or the central directory
        // goes.
        if (Status s = file.seek(end); !s) return s;
        entry_open = false;
        return success();
    }

    Status write_entry(const Entry& first) {
        entries.push_back(first);
        Entry& entry = entries.back();
        // `end` moves past the whole entry before any byte is written, so the return seek and
        // try_to_finish know where the entry ends even if a write fails. Example: a first entry
        // named "word/" starts at 0 and moves `end` to 35.
        entry.offset = end;
        end += kLocalHeaderSize + entry.name.size() + entry.data.size();
        entry_open = true;
        if (Status s = file.write_all(local_header(entry)); !s) return s;
        // Directory entries have no data, so only their header is written.
        if (!entry.data.empty()) {
            if (Status s = file.write_all(entry.data); !s) return s;
        }
        // Each header is filled in right after its data, so at most one entry is open at any time.
        return complete_entry();
    }

    Status write_central_directory() { return file.write_all(central_directory(entries, end)); }

    // After a failure: one attempt to leave a readable container, whose own
    // failures are not reported.
    void try_to_finish() {
        // Errors are ignored here; a failed fill-in or seek ends the attempt without writing a
        // directory.
        if (entry_open && !complete_entry()) return;
        if (!file.seek(end)) return;
        (void)write_central_directory();
    }
};

}  // namespace

bool fits_without_zip64(std::span<const ZipEntryLengths> entries) {
    std::uint64_t position = 0;
    std::uint64_t directory_size = 0;
    for (const ZipEntryLengths& entry : entries) {
        // `position` is the offset of this entry's local header, which the central header stores
        // in 32 bits; the data size has the same limit.
        if (entry.data > kZipLimit || position > kZipLimit) return false;
        position += kLocalHeaderSize + entry.name + entry.data;
        directory_size += kCentralHeaderSize + entry.name;
    }
    // After the loop, `position` is the central directory's offset. Example: one entry with a
    // 17-byte name and 0xFFFFFFF0 bytes of data ends at 0x10000001F, past the limit, so the
    // container is refused.
    return position <= kZipLimit && directory_size <= kZipLimit;
}

bool fits_without_zip64(const DocxParts& parts) {
    std::vector<ZipEntryLengths> lengths;
    lengths.reserve(std::size(kDirectories) + parts.parts.size());
    // Same order that pack_docx writes: the four empty directories, then the parts.
    for (std::string_view directory : kDirectories) lengths.push_back(ZipEntryLengths{directory.size(), 0});
    for (const DocxPart& part : parts.parts) lengths.push_back(ZipEntryLengths{part.name.size(), part.bytes.size()});
    return fits_without_zip64(lengths);
}

Status pack_docx(const DocxParts& parts, OutputFile file) {
    // Checked before any byte is written; the file is closed and the result of closing is dropped.
    if (!fits_without_zip64(parts)) {
        (void)file.close();
        return Error{std::string(kLargeFileError)};
    }
    std::vector<Entry> entries;
    entries.reserve(std::size(kDirectories) + parts.parts.size());
    for (std::string_view directory : kDirectories) entries.push_back(Entry{directory, {}, true});
    for (const DocxPart& part : parts.parts) {
        Entry entry{part.name, part.bytes, false};
        // crc32_z with a null buffer gives the starting CRC value, and the part's bytes are then
        // run through it. The CRC is known before writing, but the local header still gets zeros
        // first.
        entry.crc =
            static_cast<std::uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0),
                                               reinterpret_cast<const Bytef*>(part.bytes.data()), part.bytes.size()));
        entries.push_back(entry);
    }

    // Entries are copied into `packing` one at a time as they are written, so try_to_finish lists
    // only the entries begun.
    Packing packing{file, {}, 0, false};
    packing.entries.reserve(entries.size());
    Status status = success();
    for (const Entry& entry : entries) {
        status = packing.write_entry(entry);
        if (!status) break;
    }
    // The directory is written only if every entry was written.
    if (status) status = packing.write_central_directory();
    if (!status) {
        // The first error is kept; whatever finishing and closing report is dropped.
        packing.try_to_finish();
        (void)file.close();
        return status;
    }
    // On success, the result of closing is returned, so a failed close is reported.
    return file.close();
}

}  // namespace tarnwick
