// Result<T>: a value, or the code and reason it could not be had, shaped
// like std::expected so a writer can log what went wrong and go on.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "host/result.h"

namespace geometry {

struct Failure {
  HRESULT code = E_FAIL;
  std::string reason;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Failure failure) : v_(std::move(failure)) {}

  bool HasValue() const { return v_.index() == 0; }
  explicit operator bool() const { return HasValue(); }
  // Only on a result that has its value.
  const T& Value() const { return std::get<0>(v_); }
  T& Value() { return std::get<0>(v_); }
  const T& operator*() const { return Value(); }
  const T* operator->() const { return &Value(); }
  // Only on a result without a value.
  const Failure& Error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Failure> v_;
};

}  // namespace geometry
