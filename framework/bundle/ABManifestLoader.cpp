/*
 * Opens the manifest bundle, takes the manifest object out of it and serves dependency lookups
 * from that object. LoadRoutine fills the fields over two frames, and the queries only read them,
 * so callers wait for IsLoadFinish before asking for the manifest. The single instance sits in a
 * function-local shared pointer that DestroyInstance can empty at any time.
 */
#include "framework/bundle/ABManifestLoader.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/log/Log.h"
#include "framework/bundle/ABDefine.h"
#include "framework/bundle/PathTools.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::AssetHelper {

namespace {
std::shared_ptr<ABManifestLoader>& Instance() {
  static std::shared_ptr<ABManifestLoader> instance;
  return instance;
}
std::string Prefix() { return Core::FullTypeName<ABManifestLoader>(); }
// The manifest lists bundle names and their dependencies: kilobytes. Anything
// near this is not a manifest.
constexpr size_t kMaxManifestBytes = size_t{16} << 20;
}  // namespace

ABManifestLoader::ABManifestLoader()
    : _StrManifestPath(PathTools::GetStreamingAssetsPath() + "/" + PathTools::GetBuildABName()) {}

ABManifestLoader* ABManifestLoader::GetInstance() {
  std::shared_ptr<ABManifestLoader>& instance = Instance();
  // It must be owned by a shared_ptr, because LoadMainifestFileLocal calls shared_from_this.
  if (!instance) instance = std::make_shared<ABManifestLoader>();
  return instance.get();
}

void ABManifestLoader::DestroyInstance() { Instance().reset(); }

Gs::Routine ABManifestLoader::LoadMainifestFileLocal() { return LoadRoutine(shared_from_this()); }

// Static with self as a parameter, so the coroutine holds its own reference and the loader
// outlives a DestroyInstance during the yield.
Gs::Routine ABManifestLoader::LoadRoutine(std::shared_ptr<ABManifestLoader> self) {
  std::string cause;
  self->manifestBundle = Gs::AssetBundle::LoadFromFile(self->_StrManifestPath, &cause, kMaxManifestBytes);
  co_yield nullptr;
  if (self->manifestBundle) {
    self->_ManifestObj = self->manifestBundle->LoadAsset<Gs::AssetBundleManifest>(ABDefine::ASSETBUNDLE_MANIFEST);
    // Set even when the bundle held no manifest object: waiting routines then go on, and
    // GetABManifest reports the missing object separately from an unfinished load.
    self->_IsLoadFinish = true;
  } else {
    Gs::Debug::Log(Prefix() + "/LoadMainifestFileLocal()/下载出错，请检查！ _StrManifestPath=" + self->_StrManifestPath +
                   " (" + cause + ")");
  }
}

std::shared_ptr<Gs::AssetBundleManifest> ABManifestLoader::GetABManifest() {
  if (_IsLoadFinish) {
    if (_ManifestObj) return _ManifestObj;
    Gs::Debug::Log(Prefix() + "/GetABManifest()/_ManifestObj==null ! 请检查");
  } else {
    Gs::Debug::Log(Prefix() + "/GetABManifest()/_IsLoadFinish==false , Manifest没有加载完毕，请检查！");
  }
  return nullptr;
}

// No value means the question could not be asked (no manifest yet, or an empty name), as opposed
// to an empty list for a bundle without dependencies.
std::optional<std::vector<std::string>> ABManifestLoader::RetrivalDependce(const std::string& abName) {
  if (!_ManifestObj || abName.empty()) return std::nullopt;
  return _ManifestObj->GetAllDependencies(abName);
}

void ABManifestLoader::Dispose() {
  if (manifestBundle) manifestBundle->Unload(true);
}

}  // namespace VoGameFramework::AssetHelper
