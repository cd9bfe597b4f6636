#include "framework/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace VoGameFramework::Core {

std::string FullTypeNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SimpleTypeNameOf(const std::type_info& type) {
  const std::string full = FullTypeNameOf(type);
  // Walk the name once at nesting depth 0: template argument lists and
  // parenthesised parts (function-local classes, "(anonymous namespace)") are
  // skipped, "::" starts a new component, and the last component's top-level
  // template arguments are counted.
  std::string component;
  int arity = 0;
  int angle = 0;
  int paren = 0;
  bool argSeen = false;
  for (size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (paren > 0) {
      if (c == '(') ++paren;
      if (c == ')') --paren;
      continue;
    }
    if (angle > 0) {
      if (c == '<') ++angle;
      if (c == '>' && --angle == 0 && argSeen) ++arity;
      if (c == '(') ++paren;
      if (angle == 1 && c == ',') ++arity;
      if (c != ' ' && c != '<' && c != '>') argSeen = true;
      continue;
    }
    if (c == '<') {
      angle = 1;
      arity = 0;
      argSeen = false;
    } else if (c == '(') {
      paren = 1;
    } else if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
      component.clear();
      arity = 0;
      ++i;
    } else {
      component.push_back(c);
    }
  }
  if (component.empty()) return full;
  return arity > 0 ? component + "`" + std::to_string(arity) : component;
}

}  // namespace VoGameFramework::Core
