/*
 * Verifies the ZIP container that pack_docx writes for the parts from build_docx_parts. The tests
 * cover the exact byte layout of its eighteen stored entries, identical bytes from two builds,
 * refusal of a non-regular target, behaviour when a write fails partway, and the 32-bit limit
 * checked by fits_without_zip64. Helpers read little-endian fields, recompute CRC-32 bit by bit,
 * and count open descriptors through /proc/self/fd. pack_to opens the target through Folder::open
 * and OutputFile::create before pack_docx takes the file.
 */
#include "doc_generator/docx/docx_container.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "doc_generator/docx/docx_content.h"
#include "support/test_support.h"

namespace tarnwick {
namespace {

// The CRC-32 of the ZIP format, bit by bit, to check the container's own.
std::uint32_t reference_crc32(std::string_view data) {
    // Reflected CRC-32: start from all ones, shift right once per bit, and invert the result at
    // the end.
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : data) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t read16(const std::string& bytes, std::size_t at) {
    // Little-endian: the byte at `at` is the low half, so the bytes 50 4B read as 0x4B50. bytes.at
    // throws on a field past the end.
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8;
}

std::uint32_t read32(const std::string& bytes, std::size_t at) {
    // Two 16-bit halves, low first; for example the bytes 50 4B 05 06 read as 0x06054B50.
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

DocxParts sample_parts() {
    MuleProject project;
    // One config and one flow whose single step holds a DataWeave script, so the parts carry more
    // than plain paragraphs.
    project.configs = {MuleConfig{"config", "c", {"a = 1"}}};
    project.flows = {MuleFlow{"f",
                              "flow",
                              "f.xml",
                              "Internal Flow",
                              {"Step 1: Transform Message\n\nDataWeave Script:\n%dw 2.0\n---\npayload"},
                              {"g"}}};
    return build_docx_parts(build_docx_document(project));
}

std::size_t open_descriptors() {
    std::size_t count = 0;
    // Each entry under /proc/self/fd is one open descriptor of this process, so comparing counts
    // before and after shows whether packing closed its file.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

Status pack_to(const std::string& path, DocxParts parts) {
    const std::filesystem::path at(path);
    // OutputFile::create takes the folder and the file name separately; an error from either step
    // is returned before pack_docx runs.
    const Result<Folder> folder = Folder::open(at.parent_path().string());
    if (!folder) return Error{folder.error()};
    Result<OutputFile> file = OutputFile::create(folder.value(), at.filename().string());
    if (!file) return Error{file.error()};
    // pack_docx takes ownership of both the parts and the open file.
    return pack_docx(std::move(parts), std::move(file.value()));
}

// Expected entry order: four directory entries, then the parts in the order of DocxParts::parts,
// so entry i from the fifth onward holds parts.parts[i - 4].
const std::vector<std::string> kEntryNames = {
    "word/",
    "word/_rels/",
    "_rels/",
    "docProps/",
    "[Content_Types].xml",
    "_rels/.rels",
    "docProps/app.xml",
    "docProps/core.xml",
    "docProps/custom.xml",
    "word/_rels/document.xml.rels",
    "word/document.xml",
    "word/styles.xml",
    "word/settings.xml",
    "word/fontTable.xml",
    "word/comments.xml",
    "word/numbering.xml",
    "word/commentsExtended.xml",
    "word/footnotes.xml",
};

TEST(DocxContainer, LayoutOfTheEighteenEntries) {
    testing::ScratchDir dir;
    const DocxParts parts = sample_parts();
    // An earlier, longer document leaves nothing behind.
    const std::string path = dir.write("mule_documentation.docx", std::string(1 << 20, 'x')).string();
    // The end record can only sit at size minus 22 if packing cut the 1 MiB of filler down to the
    // new length.
    ASSERT_TRUE(pack_to(path, parts));
    const std::string zip = testing::read_file(path);

    // The end record closes the file, with no archive comment.
    ASSERT_GE(zip.size(), 22u);
    // Fields read below: disk numbers at +4 and +6, entry counts at +8 and +10, directory size at
    // +12, directory offset at +16, comment length at +20.
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(read32(zip, end), 0x06054b50u);
    EXPECT_EQ(read16(zip, end + 4), 0u);
    EXPECT_EQ(read16(zip, end + 6), 0u);
    EXPECT_EQ(read16(zip, end + 8), 18u);
    EXPECT_EQ(read16(zip, end + 10), 18u);
    EXPECT_EQ(read16(zip, end + 20), 0u);
    const std::size_t directory_size = read32(zip, end + 12);
    std::size_t central = read32(zip, end + 16);
    // The central directory must end exactly where the end record begins.
    EXPECT_EQ(central + directory_size, end);

    std::size_t local = 0;
    for (std::size_t i = 0; i < kEntryNames.size(); ++i) {
        const std::string& name = kEntryNames[i];
        SCOPED_TRACE(name);
        // The first four names end in a slash and carry no data, and their CRC is zero.
        const bool directory = i < 4;
        const std::string data = directory ? std::string() : parts.parts[i - 4].bytes;
        const std::uint32_t crc = directory ? 0 : reference_crc32(data);

        // Local header, then the data; the entries follow each other.
        ASSERT_EQ(read32(zip, local), 0x04034b50u);
        EXPECT_EQ(read16(zip, local + 4), 20u);       // version needed
        EXPECT_EQ(read16(zip, local + 6), 0u);        // flags
        EXPECT_EQ(read16(zip, local + 8), 0u);        // stored
        EXPECT_EQ(read16(zip, local + 10), 0u);       // 00:00:00
        EXPECT_EQ(read16(zip, local + 12), 0x0021u);  // 1980-01-01
        EXPECT_EQ(read32(zip, local + 14), crc);
        // Both size fields hold the same length because entries are stored uncompressed.
        EXPECT_EQ(read32(zip, local + 18), data.size());
        EXPECT_EQ(read32(zip, local + 22), data.size());
        ASSERT_EQ(read16(zip, local + 26), name.size());
        EXPECT_EQ(read16(zip, local + 28), 0u);
        EXPECT_EQ(zip.substr(local + 30, name.size()), name);
        EXPECT_EQ(zip.substr(local + 30 + name.size(), data.size()), data);

        // Its central header.
        ASSERT_EQ(read32(zip, central), 0x02014b50u);
        EXPECT_EQ(read16(zip, central + 4), 0x032Eu);  // made by Unix, 4.6
        EXPECT_EQ(read16(zip, central + 6), 20u);
        EXPECT_EQ(read16(zip, central + 8), 0u);
        EXPECT_EQ(read16(zip, central + 10), 0u);
        EXPECT_EQ(read16(zip, central + 12), 0u);
        EXPECT_EQ(read16(zip, central + 14), 0x0021u);
        EXPECT_EQ(read32(zip, central + 16), crc);
        EXPECT_EQ(read32(zip, central + 20), data.size());
        EXPECT_EQ(read32(zip, central + 24), data.size());
        ASSERT_EQ(read16(zip, central + 28), name.size());
        EXPECT_EQ(read16(zip, central + 30), 0u);  // extra
        EXPECT_EQ(read16(zip, central + 32), 0u);  // comment
        EXPECT_EQ(read16(zip, central + 34), 0u);  // disk
        EXPECT_EQ(read16(zip, central + 36), 0u);  // internal attributes
        // Directory entries and file entries carry different external attributes.
        EXPECT_EQ(read32(zip, central + 38), directory ? 0x41ED0000u : 0x81ED0000u);
        // Each central header points back to the offset of its local header.
        EXPECT_EQ(read32(zip, central + 42), local);
        EXPECT_EQ(zip.substr(central + 46, name.size()), name);

        // A local header takes 30 bytes plus name plus data, and a central header 46 plus name,
        // since neither has extra fields or comments. For example, word/ advances local by 35 and
        // central by 51.
        local += 30 + name.size() + data.size();
        central += 46 + name.size();
    }
    // After the last entry, the local offset must equal the directory start recorded in the end
    // record.
    EXPECT_EQ(local, read32(zip, end + 16));
    EXPECT_EQ(central, end);
}

TEST(DocxContainer, TwoBuildsGiveIdenticalFiles) {
    testing::ScratchDir dir;
    const std::string first = (dir.path() / "first.docx").string();
    const std::string second = (dir.path() / "second.docx").string();
    ASSERT_TRUE(pack_to(first, sample_parts()));
    ASSERT_TRUE(pack_to(second, sample_parts()));
    // The date and time fields checked above are fixed, so two builds of the same parts must match
    // byte for byte.
    EXPECT_EQ(testing::read_file(first), testing::read_file(second));
}

TEST(DocxContainer, ADeviceIsRefusedBeforePackingAndLeavesNoDescriptor) {
    const std::size_t before = open_descriptors();
    // /dev/full is a device, not a regular file. The refusal text names the file, and no
    // descriptor may stay open afterwards.
    const Status packed = pack_to("/dev/full", sample_parts());
    ASSERT_FALSE(packed);
    EXPECT_EQ(packed.error(), "full is not a regular file; it was not written");
    EXPECT_EQ(open_descriptors(), before);
}

// A file size limit cuts the data of "word/document.xml" short: the error is
// the first one, and the one attempt to finish still fills in the CRC-32 of
// the entry under way, which lies before the limit.
TEST(DocxContainer, AFailureMidEntryFinishesWhatItCan) {
    const DocxParts parts = sample_parts();
    std::size_t header = 0;
    // header becomes the offset of the local header of word/document.xml: the four directory
    // entries plus the six parts before it, each 30 bytes of header, its name and its data.
    for (std::size_t i = 0; i < 4; ++i) header += 30 + kEntryNames[i].size();
    for (std::size_t i = 0; i < 6; ++i) header += 30 + parts.parts[i].name.size() + parts.parts[i].bytes.size();
    const std::string& document = parts.parts[6].bytes;
    // The header, the 17-byte name and half the data get through. For example, with a 1000-byte
    // document the limit is header + 547.
    const rlim_t limit = header + 30 + 17 + document.size() / 2;

    testing::ScratchDir dir;
    const std::string path = (dir.path() / "mule_documentation.docx").string();
    const std::size_t before = open_descriptors();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; ignoring it turns the
    // write into an error. The limit and the handler are restored before any assertion can return
    // early.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status packed = pack_to(path, parts);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(packed);
    EXPECT_EQ(packed.error(), "File too large (os error 27)");
    EXPECT_EQ(open_descriptors(), before);
    const std::string zip = testing::read_file(path);
    // The file stops exactly at the limit, so nothing was written after the failure.
    ASSERT_EQ(zip.size(), limit);
    EXPECT_EQ(zip.substr(header + 30, 17), "word/document.xml");
    EXPECT_EQ(read32(zip, header + 14), reference_crc32(document));
    // The size field, like the CRC, lies before the limit and holds the part's full length, not
    // the bytes that got through.
    EXPECT_EQ(read32(zip, header + 18), document.size());
}

// Every size and offset must fit 32 bits: the last entry may end at
// 0xFFFFFFFF, where the central directory then starts, and not one byte
// further. A package that does not fit is refused (with kLargeFileError);
// only the lengths are needed to see it, not gigabytes of parts.
TEST(DocxContainer, RefusesPackagesThatWouldNeedZip64) {
    constexpr std::uint64_t kLimit = 0xFFFFFFFF;
    constexpr std::uint64_t kHeader = 30;  // local file header before the name
    const struct {
        const char* what;
        // Each pair is a name length, then a data length: 5 is "word/", 17 is "word/document.xml".
        std::vector<ZipEntryLengths> entries;
        bool fits;
    } cases[] = {
        {"no entries", {}, true},
        {"the directories and a small part", {{5, 0}, {11, 0}, {6, 0}, {9, 0}, {17, 4096}}, true},
        {"a part ending at the last offset", {{5, 0}, {17, kLimit - 2 * kHeader - 5 - 17}}, true},
        {"a part ending one byte further", {{5, 0}, {17, kLimit - 2 * kHeader - 5 - 17 + 1}}, false},
        {"a part of 0xFFFFFFFF bytes", {{17, kLimit}}, false},
        {"a part of 4 GiB", {{17, kLimit + 1}}, false},
        {"an entry starting at the last offset", {{17, kLimit - kHeader - 17}, {5, 0}}, false},
        {"parts that only together pass the limit", {{17, kLimit / 2}, {17, kLimit / 2}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fits_without_zip64(c.entries), c.fits);
    }
}

}  // namespace
}  // namespace tarnwick
