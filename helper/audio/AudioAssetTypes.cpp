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
      return Gs::AudioClip::LoadFromMemory(data.name, std::span<const uint8_t>(data.bytes));
    });
  });
}

}  // namespace VoGameFrameworkHelper
