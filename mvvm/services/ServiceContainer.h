// ServiceContainer: the framework's registry of shared services, by type and
// by name. The application context owns one (ApplicationContext::GetContainer);
// start-up registers the view locators and the localization service there.
//
// Register<T>(service) files the service under exactly T: Resolve<T>() finds
// it, Resolve<Base>() does not unless it was also registered as Base. So a
// locator registered "under its own class" is resolved by that class.
// Registering again under a taken type or name replaces the old service and
// logs a warning. Resolving what is not there answers nullptr.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Mvvm {

class ServiceContainer {
 public:
  ServiceContainer() = default;
  ServiceContainer(const ServiceContainer&) = delete;
  ServiceContainer& operator=(const ServiceContainer&) = delete;

  // Files `service` under the type T.
  template <class T>
  void Register(std::shared_ptr<T> service) {
    RegisterEntry(typeid(T), Entry{typeid(T), std::static_pointer_cast<void>(std::move(service))});
  }
  // Files `service` under `name`; Resolve<T>(name) must ask for the same T.
  template <class T>
  void Register(const std::string& name, std::shared_ptr<T> service) {
    RegisterEntry(name, Entry{typeid(T), std::static_pointer_cast<void>(std::move(service))});
  }

  template <class T>
  std::shared_ptr<T> Resolve() const {
    return std::static_pointer_cast<T>(Find(typeid(T)));
  }
  // The service registered under `name`, or nullptr when none is, or it was registered as another type.
  template <class T>
  std::shared_ptr<T> Resolve(const std::string& name) const {
    return std::static_pointer_cast<T>(Find(name, typeid(T)));
  }

  template <class T>
  bool Contains() const {
    return Find(typeid(T)) != nullptr;
  }
  bool Contains(const std::string& name) const { return byName.contains(name); }

  // Removes the service filed under T or `name`; true when there was one.
  template <class T>
  bool Unregister() {
    return byType.erase(std::type_index(typeid(T))) > 0;
  }
  bool Unregister(const std::string& name) { return byName.erase(name) > 0; }

  // Drops every service (types first, then names).
  void Clear();
  size_t Count() const { return byType.size() + byName.size(); }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> service;
  };
  void RegisterEntry(const std::type_info& type, Entry entry);
  void RegisterEntry(const std::string& name, Entry entry);
  std::shared_ptr<void> Find(const std::type_info& type) const;
  std::shared_ptr<void> Find(const std::string& name, const std::type_info& type) const;

  std::unordered_map<std::type_index, Entry> byType;
  std::unordered_map<std::string, Entry> byName;
};

}  // namespace Mvvm
