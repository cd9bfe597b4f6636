// ABManifestLoader: loads the manifest bundle "ab_local" once and answers
// dependency queries from it. A plain single object (not a component),
// created on first GetInstance(); the bundle manager's creation starts the
// load and its destruction (the end of its engine) forgets the instance.
// The manifest bundle is not scrambled and is read synchronously.
// Main thread only.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace Gs {
class AssetBundle;
class AssetBundleManifest;
}  // namespace Gs

namespace VoGameFramework::AssetHelper {

class ABManifestLoader : public std::enable_shared_from_this<ABManifestLoader> {
 public:
  static ABManifestLoader* GetInstance();
  // Forgets the instance; the next GetInstance makes a new one.
  static void DestroyInstance();

  // Routine: loads the manifest bundle, waits one frame, then takes its
  // manifest object (or logs why it could not).
  Gs::Routine LoadMainifestFileLocal();
  // The manifest, or none with an information line saying why.
  std::shared_ptr<Gs::AssetBundleManifest> GetABManifest();
  // Every direct and indirect dependency of abName, or none.
  std::optional<std::vector<std::string>> RetrivalDependce(const std::string& abName);
  bool IsLoadFinish() const { return _IsLoadFinish; }
  // Unloads the manifest bundle with everything loaded from it.
  void Dispose();

  const std::string& ManifestPath() const { return _StrManifestPath; }

  ABManifestLoader();

 private:
  static Gs::Routine LoadRoutine(std::shared_ptr<ABManifestLoader> self);

  std::shared_ptr<Gs::AssetBundleManifest> _ManifestObj;
  std::string _StrManifestPath;
  std::shared_ptr<Gs::AssetBundle> manifestBundle;
  bool _IsLoadFinish = false;
};

}  // namespace VoGameFramework::AssetHelper
