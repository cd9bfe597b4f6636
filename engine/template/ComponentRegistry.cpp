/*
 * Keeps one process-wide map from type name to factory, which the static methods share.
 */
#include "engine/template/ComponentRegistry.h"

#include <algorithm>
#include <map>

namespace Gs {

namespace {
// Built on the first call, so registration also works during static initialisation. std::less<>
// lets a string_view be looked up without making a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
  return table;
}
}  // namespace

void ComponentRegistry::Register(std::string typeName, Factory factory) { Table()[std::move(typeName)] = std::move(factory); }

void ComponentRegistry::Unregister(std::string_view typeName) {
  auto& t = Table();
  if (auto it = t.find(typeName); it != t.end()) t.erase(it);
}

bool ComponentRegistry::IsRegistered(std::string_view typeName) { return Table().find(typeName) != Table().end(); }

// Returns a copy, which stays usable after Unregister.
ComponentRegistry::Factory ComponentRegistry::Find(std::string_view typeName) {
  auto& t = Table();
  auto it = t.find(typeName);
  return it == t.end() ? Factory{} : it->second;
}

// The map's order makes the names sorted.
std::vector<std::string> ComponentRegistry::RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& [name, f] : Table()) names.push_back(name);
  return names;
}

}  // namespace Gs
