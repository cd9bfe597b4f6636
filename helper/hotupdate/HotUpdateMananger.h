// HotUpdateMananger: decides which replaceable code modules need a newer
// version, from a version table (rows named "<module key>_<version>"), and
// loads the new modules once every marked one is in place.
//
// Loading is made safe: a module is a shared library loaded only on desktop
// builds (phone stores forbid running downloaded native code, so phone and
// browser builds keep the version decision and load nothing), only from a
// file inside the data folder (the fetching code sets `Path`; a path outside
// is refused), and only when the file's SHA-256 equals the one the version
// table carries in its "Sha256" column beside "Md5". When any marked module
// fails these checks, none is loaded: modules may depend on each other.
//
// Threading: main thread only. Ownership: loaded modules are shared with
// HotUpdateHelper::HotAssembly.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "framework/core/MonoSingleton.h"
#include "framework/csv/CSVTable.h"
#include "helper/hotupdate/HotUpdateHelper.h"

namespace VoGameFrameworkHelper {

struct HotDllInfo {
  std::string DllName;    // the chosen table row's name
  int Version = 0;        // the version already present
  int LoadType = 1;       // 1 nothing to load, 2 load from Path
  std::shared_ptr<HotModule> HotUpdateAssembly;
  std::string Path;       // the module's file, set by the code that fetched it
  bool IsDone = true;     // the module's file is in place
  std::string Sha256;     // expected digest of the file (lowercase hex), from the table
};

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

// True where downloaded code modules may be loaded at all.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
#define GAPSTRIDE_HOT_CODE_LOADING 0
#else
#define GAPSTRIDE_HOT_CODE_LOADING 1
#endif
inline constexpr bool kHotCodeLoading = GAPSTRIDE_HOT_CODE_LOADING == 1;

class HotUpdateMananger : public VoGameFramework::Core::MonoSingleton<HotUpdateMananger> {
 public:
  static constexpr const char* TAG = "HotUpdateMananger";

  std::map<std::string, HotDllInfo> DllVersion = {{"HotUpdateTest", HotDllInfo{}}};

  HotUpdateMananger() { DllVersion["HotUpdateTest"].Version = 1; }

  std::map<std::string, HotDllInfo>& CheckDllVersion(const VoGameFramework::CSV::CSVTable& hotUpdateTable);
  void LoadAssembly();

  // The SHA-256 of a file as lowercase hex; empty when it cannot be read.
  static std::string Sha256OfFile(const std::string& path);

 protected:
  void Init() override {}

 private:
  // Empty when the module may be loaded, else why not.
  static std::string Refusal(const HotDllInfo& info);
};

}  // namespace VoGameFrameworkHelper
