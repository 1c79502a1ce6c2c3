#include "doc_generator/docx/docx_container.h"

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWICK_CRC_FOLDING 1
#include <immintrin.h>
#endif

namespace tarnwick {

namespace {

#if TARNWICK_CRC_FOLDING
#define TARNWICK_CRC_TARGET __attribute__((target("pclmul,sse4.1")))

TARNWICK_CRC_TARGET inline __m128i load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One fold of `x` by the constants `k` onto `next`.
TARNWICK_CRC_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The CRC-32 of the ZIP format by carry-less multiplication: the data is
// folded 64 bytes at a time into 128 bits, which are then reduced to 32 (the
// folding method for the bit-reflected polynomial 0x04C11DB7). `crc` and the
// result are the inverted register values; `size` is a multiple of 16 and at
// least 64.
TARNWICK_CRC_TARGET std::uint32_t fold_crc32(const unsigned char* data,
                                                                 std::size_t size,
                                                                 std::uint32_t crc) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    size -= 64;
    while (size >= 64) {
        x1 = fold(x1, k1k2, load(data));
        x2 = fold(x2, k1k2, load(data + 16));
        x3 = fold(x3, k1k2, load(data + 32));
        x4 = fold(x4, k1k2, load(data + 48));
        data += 64;
        size -= 64;
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    while (size >= 16) {
        x1 = fold(x1, k3k4, load(data));
        data += 16;
        size -= 16;
    }

    // 128 bits to 64.
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x2b = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask);
    x1 = _mm_clmulepi64_si128(x1, k5k0, 0x00);
    x1 = _mm_xor_si128(x1, x2b);

    // Barrett reduction to 32 bits.
    x2b = _mm_and_si128(x1, mask);
    x2b = _mm_clmulepi64_si128(x2b, poly, 0x10);
    x2b = _mm_and_si128(x2b, mask);
    x2b = _mm_clmulepi64_si128(x2b, poly, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool can_fold_crc32() {
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}
#endif

}  // namespace

std::uint32_t docx_crc32(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    std::uint32_t crc = 0;
#if TARNWICK_CRC_FOLDING
    if (size >= 64 && can_fold_crc32()) {
        const std::size_t folded = size & ~static_cast<std::size_t>(15);
        crc = ~fold_crc32(data, folded, ~crc);
        data += folded;
        size -= folded;
    }
#endif
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

namespace {


constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kVersionMadeBy = 0x032E;  // Unix, format 4.6
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kTime = 0;       // 00:00:00
constexpr std::uint16_t kDate = 0x0021;  // 1980-01-01
constexpr std::uint32_t kFileAttributes = 0x81ED0000;       // regular file, rwxr-xr-x
constexpr std::uint32_t kDirectoryAttributes = 0x41ED0000;  // directory, rwxr-xr-x
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCrcFieldOffset = 14;
constexpr std::uint64_t kZipLimit = 0xFFFFFFFF;

constexpr std::string_view kDirectories[] = {"word/", "word/_rels/", "_rels/", "docProps/"};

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
        put32(out, static_cast<std::uint32_t>(entry.offset));
        out += entry.name;
    }
    put32(out, kEndRecordSignature);
    put16(out, 0);  // this disk
    put16(out, 0);  // disk of the central directory
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(offset));
    put16(out, 0);  // no archive comment
    return out;
}

// The packing under way: the entries begun so far and where the central
// directory goes once the entry under way is complete.
struct Packing {
    OutputFile& file;
    std::vector<Entry> entries;
    std::uint64_t end = 0;  // the end of the last entry begun, its data included
    bool entry_open = false;

    // Fills in the CRC-32 and sizes of the entry under way and returns to the
    // end of its data.
    Status complete_entry() {
        const Entry& entry = entries.back();
        if (Status s = file.seek(entry.offset + kCrcFieldOffset); !s) return s;
        if (Status s = file.write_all(sizes_field(entry)); !s) return s;
        if (Status s = file.seek(end); !s) return s;
        entry_open = false;
        return success();
    }

    Status write_entry(const Entry& first) {
        entries.push_back(first);
        Entry& entry = entries.back();
        entry.offset = end;
        end += kLocalHeaderSize + entry.name.size() + entry.data.size();
        entry_open = true;
        if (Status s = file.write_all(local_header(entry)); !s) return s;
        if (!entry.data.empty()) {
            if (Status s = file.write_all(entry.data); !s) return s;
        }
        return complete_entry();
    }

    Status write_central_directory() { return file.write_all(central_directory(entries, end)); }

    // After a failure: one attempt to leave a readable container, whose own
    // failures are not reported.
    void try_to_finish() {
        if (entry_open && !complete_entry()) return;
        if (!file.seek(end)) return;
        (void)write_central_directory();
    }
};

// Whether every size and offset fits the 32-bit fields of the format.
bool fits_without_zip64(const std::vector<Entry>& entries) {
    std::uint64_t position = 0;
    std::uint64_t directory_size = 0;
    for (const Entry& entry : entries) {
        if (entry.data.size() > kZipLimit || position > kZipLimit) return false;
        position += kLocalHeaderSize + entry.name.size() + entry.data.size();
        directory_size += kCentralHeaderSize + entry.name.size();
    }
    return position <= kZipLimit && directory_size <= kZipLimit;
}

}  // namespace

Status pack_docx(DocxParts parts, OutputFile file) {
    std::vector<Entry> entries;
    entries.reserve(std::size(kDirectories) + parts.parts.size());
    for (std::string_view directory : kDirectories) entries.push_back(Entry{directory, {}, true});
    for (const DocxPart& part : parts.parts) {
        Entry entry{part.name, part.bytes, false};
        entry.crc = docx_crc32(part.bytes);
        entries.push_back(entry);
    }
    if (!fits_without_zip64(entries)) {
        (void)file.close();
        return Error{std::string(kLargeFileError)};
    }

    Packing packing{file, {}, 0, false};
    packing.entries.reserve(entries.size());
    Status status = success();
    for (const Entry& entry : entries) {
        status = packing.write_entry(entry);
        if (!status) break;
    }
    if (status) status = packing.write_central_directory();
    if (!status) {
        packing.try_to_finish();
        (void)file.close();
        return status;
    }
    return file.close();
}

}  // namespace tarnwick
