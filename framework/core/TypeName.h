// SimpleTypeName<T>(): a type's name without namespaces ("Loom" for
// VoGameFramework::Core::Loom), as singleton objects are named.
#pragma once
#include <string>
#include <typeinfo>

namespace VoGameFramework::Core {

std::string SimpleTypeNameOf(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
  return SimpleTypeNameOf(typeid(T));
}

}  // namespace VoGameFramework::Core
