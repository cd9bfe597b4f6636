// Logger: the tagged log of the publisher's modules. Each module keeps one
// for its class; information lines are written only while Enable is on
// (off when created), errors always. Lines go to the engine's log, so the
// calls are as thread-safe as it is (any thread).
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "framework/core/TypeName.h"

namespace Zandrel::Tallix::Harnel {

class Logger {
 public:
  // For the class named `className` (the plain name, without namespaces).
  explicit Logger(std::string className) : _type(std::move(className)) {}
  // For the class T.
  template <class T>
  static Logger For() {
    return Logger(VoGameFramework::Core::SimpleTypeName<T>());
  }

  // Whether information lines are written.
  bool Enable = false;

  const std::string& TypeName() const { return _type; }

  // "[INFO][<class>] <message>", only while Enable is on.
  void Info(std::string_view message) const;
  // "[ERR][<class>] <message>" as an error line, always.
  void Error(std::string_view message) const;

 private:
  std::string _type;
};

}  // namespace Zandrel::Tallix::Harnel
