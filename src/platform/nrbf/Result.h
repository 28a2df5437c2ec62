#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace starvane::nrbf {

/// Why reading or converting failed, and where: a byte offset into the stream or JSON text.
struct Error {
  std::string message;     ///< what is wrong, in plain words
  std::size_t offset = 0;  ///< byte offset of the offending item in the input
};

/// A value or an Error.
template <class T>
class Result {
 public:
  /// A successful result.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  /// A failed result.
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  /// True on success.
  [[nodiscard]] bool Ok() const { return state_.index() == 0; }
  /// True on success.
  explicit operator bool() const { return Ok(); }

  /// The value; only valid on success.
  [[nodiscard]] T& Value() & { return std::get<0>(state_); }
  /// The value; only valid on success.
  [[nodiscard]] const T& Value() const& { return std::get<0>(state_); }
  /// The value moved out; only valid on success.
  [[nodiscard]] T&& Value() && { return std::get<0>(std::move(state_)); }
  /// The error; only valid on failure.
  [[nodiscard]] const Error& GetError() const { return std::get<1>(state_); }

  /// Member access to the value; only valid on success.
  T* operator->() { return &std::get<0>(state_); }
  /// Member access to the value; only valid on success.
  const T* operator->() const { return &std::get<0>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace starvane::nrbf
