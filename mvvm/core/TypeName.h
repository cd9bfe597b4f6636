// TypeNameOf<T>(): a readable C++ type name for log lines ("int",
// "Mvvm::Window"), demangled where the compiler allows.
#pragma once
#include <string>
#include <typeinfo>

namespace Mvvm {

std::string TypeNameOf(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
  return TypeNameOf(typeid(T));
}

}  // namespace Mvvm
