/*
 * Hands a failure back as a return value. The constructors are implicit, so a function can return
 * a plain value or fail(...), and FW_TRY rebuilds the error so it can leave a function whose
 * Result holds another type.
 */
#pragma once
// Result<T>: a value or an error text, for work that can fail (I/O, parsing, the wire codec).

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace fw::platform {

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    // Index 0 is the value only because T comes first in the variant below; the two must keep that
    // order.
    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // std::get throws std::bad_variant_access when an error is held, so test ok() first.
    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(data_).message; }

private:
    std::variant<T, Error> data_;
};

// A variant cannot hold void, so success here is the absence of an error, and a
// default-constructed result is a success.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Call only after ok() returned false: the optional is dereferenced without a check.
    const std::string& error() const { return error_->message; }

private:
    std::optional<Error> error_;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

// Propagates a failed Result out of the calling function.
#define FW_TRY(expr)                                                   \
    do {                                                               \
        auto fw_try_result_ = (expr);                                  \
        if (!fw_try_result_) return ::fw::platform::fail(fw_try_result_.error()); \
    } while (0)

}  // namespace fw::platform
