// The framework's named errors. Each carries the exact message it was raised with.
#pragma once
#include <stdexcept>
#include <string>

namespace Mvvm {

// Something looked up by name or type is not there (a view, a window manager).
class NotFoundException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A localization document that cannot be read; the message says where and why.
class DocumentParseException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Mvvm
