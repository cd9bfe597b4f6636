// HotUpdateHelper: the registry of loaded code modules by name, for a
// launcher. A code module here is a shared library; HotModule owns the open
// library and closes it when the last holder lets go.
//
// A module names itself through one exported C function,
//   extern "C" const char* GapstrideHotModuleName(void);
// and the loader registers it under that name once it is loaded.
//
// Threading: main thread only.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace VoGameFrameworkHelper {

class HotModule {
 public:
  HotModule(void* libraryHandle, std::string name) : handle(libraryHandle), fullName(std::move(name)) {}
  ~HotModule();
  HotModule(const HotModule&) = delete;
  HotModule& operator=(const HotModule&) = delete;

  // The module's own name (from GapstrideHotModuleName) and file.
  const std::string& FullName() const { return fullName; }
  // An exported symbol, or nullptr.
  void* Symbol(const char* name) const;

 private:
  void* handle;
  std::string fullName;
};

class HotUpdateHelper {
 public:
  static constexpr const char* NameSymbol = "GapstrideHotModuleName";
  static inline std::map<std::string, std::shared_ptr<HotModule>> HotAssembly;
};

}  // namespace VoGameFrameworkHelper
