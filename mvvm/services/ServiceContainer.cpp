/*
 * Keeps type-erased shared services in two independent maps, one keyed by type and one by name.
 * The header's templates erase each service to shared_ptr<void> and cast it back unchecked, so
 * both Find overloads must match the exact type that was registered.
 */
#include "mvvm/services/ServiceContainer.h"

#include "mvvm/core/Log.h"
#include "mvvm/core/TypeName.h"

namespace Mvvm {

void ServiceContainer::RegisterEntry(const std::type_info& type, Entry entry) {
  if (!entry.service) {
    // The refusal comes before the map is touched, so a service already filed under this type
    // stays.
    Log::Warn("ServiceContainer: refused an empty service for " + TypeNameOf(type) + ".");
    return;
  }
  auto [it, added] = byType.insert_or_assign(std::type_index(type), std::move(entry));
  if (!added) Log::Warn("ServiceContainer: replaced the service registered as " + TypeNameOf(type) + ".");
}

void ServiceContainer::RegisterEntry(const std::string& name, Entry entry) {
  if (!entry.service) {
    Log::Warn("ServiceContainer: refused an empty service for \"" + name + "\".");
    return;
  }
  auto [it, added] = byName.insert_or_assign(name, std::move(entry));
  if (!added) Log::Warn("ServiceContainer: replaced the service registered as \"" + name + "\".");
}

std::shared_ptr<void> ServiceContainer::Find(const std::type_info& type) const {
  auto it = byType.find(std::type_index(type));
  return it == byType.end() ? nullptr : it->second.service;
}

std::shared_ptr<void> ServiceContainer::Find(const std::string& name, const std::type_info& type) const {
  auto it = byName.find(name);
  // A type mismatch answers as if the name were free, because the caller casts the void pointer
  // straight to its T.
  if (it == byName.end() || it->second.type != std::type_index(type)) return nullptr;
  return it->second.service;
}

void ServiceContainer::Clear() {
  // Move out first: a service's destructor may look in the container.
  auto types = std::move(byType);
  auto names = std::move(byName);
  // A moved-from map is valid but its content is unspecified, so both are emptied before any
  // service is released below.
  byType.clear();
  byName.clear();
  types.clear();
  names.clear();
}

}  // namespace Mvvm
