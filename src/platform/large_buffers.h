// Room for the large buffers the writers build their documents in. A fresh
// page costs the system a fault when it is first written, and on some
// machines a fault is dear: a 100 MiB document in 4 KiB pages takes 25,600
// of them. Where the system offers it, the buffer's room is therefore backed
// by huge pages (2 MiB on x86-64) as it is first written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick {

// Below this many bytes a buffer stays as the allocator gives it.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{4} << 20;

// Asks the system to back the whole huge pages inside [data, data + bytes)
// with huge pages when they are first written. Nothing happens where the
// system has no such advice, and the bytes are never changed.
void advise_huge_pages(void* data, std::size_t bytes);

// `text.reserve(capacity)`, with the room advised for huge pages when it is
// large and not yet written.
void reserve_large(std::string& text, std::size_t capacity);

template <typename T>
void reserve_large(std::vector<T>& list, std::size_t capacity) {
    const bool fresh = list.empty() && list.capacity() < capacity;
    list.reserve(capacity);
    if (fresh && capacity * sizeof(T) >= kLargeBufferBytes) advise_huge_pages(list.data(), capacity * sizeof(T));
}

}  // namespace tarnwick
