/*
 * Turns a compiler's mangled type name into a readable one and shortens the standard string's
 * spelling, inside template arguments too.
 */
#include "mvvm/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Mvvm {

std::string TypeNameOf(const std::type_info& type) {
  int status = 0;
  // The demangler's buffer comes from malloc, hence free; a name it rejects is returned as it
  // stands.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !name) return type.name();
  std::string out = name.get();
  // The standard string's full spelling says nothing a reader needs.
  const std::string longString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
  for (size_t at = out.find(longString); at != std::string::npos; at = out.find(longString, at)) {
    out.replace(at, longString.size(), "std::string");
  }
  return out;
}

}  // namespace Mvvm
