// The ZIP container of "mule_documentation.docx": four directory entries and
// the package parts, stored without compression under a fixed date, so the
// same parts always give a byte-identical file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "doc_generator/docx/docx_parts.h"
#include "platform/file_system.h"
#include "base/result.h"

namespace tarnwick {

// The error of a part that would need ZIP64 records, which are not written.
inline constexpr std::string_view kLargeFileError = "Large file option has not been set";

// The lengths of one entry of the container: its name and its data.
struct ZipEntryLengths {
    std::uint64_t name = 0;
    std::uint64_t data = 0;
};

// Whether a container of entries of these lengths, in this order, keeps every
// size and offset within the 32-bit fields of the format. One that does not
// would need ZIP64 records; pack_docx refuses it with kLargeFileError before
// it writes anything.
bool fits_without_zip64(std::span<const ZipEntryLengths> entries);
// The same for the container of `parts`, its directory entries included, so
// that the document's file need not be opened for a container refused.
bool fits_without_zip64(const DocxParts& parts);

// Writes the container into `file`, which has just been created (empty, at its
// start), and closes the file in every case. A failed write or seek gives the
// I/O error's text; the container is then finished as far as the file allows,
// and the first error is returned.
Status pack_docx(const DocxParts& parts, OutputFile file);

}  // namespace tarnwick
