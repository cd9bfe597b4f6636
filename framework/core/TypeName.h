// Type names as the framework shows them.
//
// SimpleTypeName<T>(): the name without namespaces or enclosing types ("Loom"
// for VoGameFramework::Core::Loom); a class template instance is named by its
// template and the number of its arguments ("MsgCallback`1" for
// MsgCallback<int>, plain "MsgCallback" for MsgCallback<>). Singleton objects
// are named this way, and the messenger names callback types this way.
// FullTypeName<T>(): the complete demangled name with namespaces and template
// arguments ("VoGameFramework::Core::MsgCallback<int>").
#pragma once
#include <string>
#include <typeinfo>

namespace VoGameFramework::Core {

std::string SimpleTypeNameOf(const std::type_info& type);
std::string FullTypeNameOf(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
  return SimpleTypeNameOf(typeid(T));
}

template <class T>
std::string FullTypeName() {
  return FullTypeNameOf(typeid(T));
}

}  // namespace VoGameFramework::Core
