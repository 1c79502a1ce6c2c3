// The few Unicode rules the reader needs: the UTF-8 check, the lossy
// conversion of file names, and trimming of White_Space characters.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// `text` without the characters of the Unicode White_Space property at both
// ends. `text` must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace tarnwick
