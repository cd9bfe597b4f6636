#include "helper/audio/AudioAssetTypes.h"

#include <mutex>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetDecoders.h"

namespace VoGameFrameworkHelper {

void RegisterAudioAssetTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Gs::AssetDecoders::Register<Gs::AudioClip>("audioclip", [](const Gs::AssetData& data) {
      // Music decodes off the main thread, so a theme change does not stall a frame.
      return Gs::AudioClip::LoadInBackground(data.name, std::span<const uint8_t>(data.bytes));
    });
  });
}

}  // namespace VoGameFrameworkHelper
