#include "helper/audio/AudioAssetTypes.h"

#include <mutex>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetDecoders.h"
#include "framework/bundle/SingleABLoader.h"

namespace VoGameFrameworkHelper {

void RegisterAudioAssetTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Gs::AssetDecoders::Register<Gs::AudioClip>("audioclip", [](const Gs::AssetData& data) {
      // Music decodes off the main thread, so a theme change does not stall a frame.
      // Where reads finish within the frame that waits (headless runs, tests),
      // the samples are in at once too, so what a stepped run hears does not
      // depend on how fast a worker thread happens to be.
      const std::span<const uint8_t> bytes(data.bytes);
      if (VoGameFramework::AssetHelper::SingleABLoader::ReadsFinishWithinFrame()) {
        return Gs::AudioClip::LoadFromMemory(data.name, bytes);
      }
      return Gs::AudioClip::LoadInBackground(data.name, bytes);
    });
  });
}

}  // namespace VoGameFrameworkHelper
