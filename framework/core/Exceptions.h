// The framework's named error types. Each carries exactly its message text
// (what()); the argument errors also name the offending parameter, apart from
// the message, so a caller can match either.
#pragma once
#include <stdexcept>
#include <string>

namespace VoGameFramework::Core {

// Bad text given to a strict number parse.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number that does not fit the requested type.
class OverflowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index past the end of a sequence (a CSV row longer than its header).
class IndexOutOfRangeException : public std::runtime_error {
 public:
  IndexOutOfRangeException() : std::runtime_error("Index was outside the bounds of the array.") {}
};

class ArgumentException : public std::invalid_argument {
 public:
  explicit ArgumentException(const std::string& message, std::string param = {})
      : std::invalid_argument(message), paramName(std::move(param)) {}
  const std::string& ParamName() const { return paramName; }

 private:
  std::string paramName;
};

class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string param, const std::string& message = "Value cannot be null.")
      : ArgumentException(message, std::move(param)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException(std::string param, const std::string& message)
      : ArgumentException(message, std::move(param)) {}
};

}  // namespace VoGameFramework::Core
