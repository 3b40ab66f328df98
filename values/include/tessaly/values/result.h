// Result<T, E>: the value of an operation that can fail in an ordinary way.
//
// The mesh side never throws; an operation that returns a value or an error returns one of
// these, and its caller looks at is_ok() before it takes either. Asking a result for the side it
// does not hold is a programming error and fatal. T and E may be move-only; for an operation
// that returns a reference, T is a pointer that is never null.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "tessaly/values/fatal.h"

namespace tessaly {

template <class T, class E>
class [[nodiscard]] Result {
 public:
  static Result ok(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result err(E error) { return Result(std::in_place_index<1>, std::move(error)); }

  // Converting constructors, for `return value;` and `return error;` where T and E differ.
  template <class U = T, std::enable_if_t<!std::is_same_v<U, E>, int> = 0>
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  template <class U = T, std::enable_if_t<!std::is_same_v<U, E>, int> = 0>
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool is_ok() const noexcept { return state_.index() == 0; }
  bool is_err() const noexcept { return state_.index() == 1; }

  // The value; fatal on an error result.
  T& value() & { return const_cast<T&>(std::as_const(*this).value()); }
  const T& value() const& {
    TESSALY_CHECK(is_ok(), "called value() on an error result");
    return *std::get_if<0>(&state_);
  }
  T take_value() && { return std::move(value()); }

  // The error; fatal on an ok result.
  E& error() & { return const_cast<E&>(std::as_const(*this).error()); }
  const E& error() const& {
    TESSALY_CHECK(is_err(), "called error() on an ok result");
    return *std::get_if<1>(&state_);
  }
  E take_error() && { return std::move(error()); }

 private:
  template <std::size_t I, class V>
  Result(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}

  std::variant<T, E> state_;
};

}  // namespace tessaly
