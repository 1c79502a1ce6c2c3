// Page texts with "{}" holes, and their filling: the HTML writers keep their
// fixed texts whole, with a hole wherever a value goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnwick {

// Appends `text` to `out` with each "{}" replaced by the next of `values`.
inline void append_filled(std::string& out, std::string_view text, std::initializer_list<std::string_view> values) {
    const std::string_view* value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos && value != values.end();
         at = text.find("{}", from)) {
        out += text.substr(from, at - from);
        out += *value++;
        from = at + 2;
    }
    out += text.substr(from);
}

// The number of "{}" holes in a page text.
constexpr std::size_t count_holes(std::string_view text) {
    std::size_t holes = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++holes;
    return holes;
}

// A page text cut at its "{}" holes into `N` pieces, so that the writers can
// append each value straight into the page between the pieces. Meant for
// constant texts: `kPieces = split_at_holes<count_holes(kText) + 1>(kText)`;
// a count that does not fit the text stops the compilation there.
template <std::size_t N>
constexpr std::array<std::string_view, N> split_at_holes(std::string_view text) {
    if (count_holes(text) + 1 != N) std::abort();
    std::array<std::string_view, N> pieces{};
    std::size_t from = 0;
    for (std::size_t k = 0; k + 1 < N; ++k) {
        const std::size_t at = text.find("{}", from);
        pieces[k] = text.substr(from, at - from);
        from = at + 2;
    }
    pieces[N - 1] = text.substr(from);
    return pieces;
}

}  // namespace tarnwick
