// Feeds the bundle loader bytes as they would lie on disk: descrambled like a
// bundle file, opened as an archive, every asset decoded as each built-in
// type, sub-assets listed, and UI templates instantiated into a scene.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/UITemplate.h"
#include "framework/bundle/FrameworkAssetTypes.h"
#include "framework/bundle/PathTools.h"
#include "framework/csv/CSVTable.h"

namespace {

void Exercise(Gs::AssetBundle& bundle) {
  for (const std::string& name : bundle.GetAllAssetNames()) {
    (void)bundle.LoadAsset<Gs::TextAsset>(name);
    (void)bundle.LoadAsset<Gs::AssetBundleManifest>(name);
    (void)bundle.LoadAsset<VoGameFramework::CSV::CSVTable>(name);
    (void)bundle.LoadAssetWithSubAssets(name);
    if (auto t = bundle.LoadAsset<Gs::UITemplate>(name)) {
      if (Gs::GameObject* go = t->Instantiate()) Gs::Object::DestroyImmediate(go);
    }
  }
  bundle.Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Gs::Engine* engine = [] {
    Gs::Debug::SetConsoleEcho(false);
    VoGameFramework::AssetHelper::RegisterFrameworkAssetTypes();
    return new Gs::Engine();
  }();
  (void)engine;
  std::vector<uint8_t> bytes(data, data + size);
  // As a bundle file (scrambled head) and as the plain manifest bundle.
  if (auto plain = Gs::AssetBundle::LoadFromMemory(bytes)) Exercise(*plain);
  VoGameFramework::AssetHelper::PathTools::DecryptAB(bytes);
  if (auto bundle = Gs::AssetBundle::LoadFromMemory(bytes)) Exercise(*bundle);
  return 0;
}
