/*
 * Reserves room for large buffers and, on Linux, advises the kernel to back their whole 2 MiB
 * blocks with huge pages; elsewhere the advice does nothing.
 */
#include "platform/large_buffers.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarnwick {

void advise_huge_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    // The range is rounded inward. For example, start 0x1000 with 8 MiB gives begin 0x200000 and
    // end 0x800000, which is three huge pages.
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    // Advice only: a system without transparent huge pages refuses it, and
    // the buffer works the same.
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void reserve_large(std::string& text, std::size_t capacity) {
    // Only a string that is empty and about to be reallocated is advised, so no written room is
    // touched.
    const bool fresh = text.empty() && text.capacity() < capacity;
    text.reserve(capacity);
    if (fresh && capacity >= kLargeBufferBytes) advise_huge_pages(text.data(), capacity);
}

}  // namespace tarnwick
