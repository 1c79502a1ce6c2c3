// Failures are values: a function that can fail returns its result or the
// text of its error. No exception crosses a module boundary.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tarnwick {

struct Error {
    std::string text;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }

    const std::string& error() const { return std::get<1>(state_).text; }

private:
    std::variant<T, Error> state_;
};

// Success without a value, or an error.
struct Done {};
using Status = Result<Done>;

inline Status success() { return Status(Done{}); }

// The text of every failure to get memory, wherever it happens during a
// command; it reaches the user as any other error does.
inline constexpr std::string_view kOutOfMemoryError = "out of memory";

}  // namespace tarnwick
