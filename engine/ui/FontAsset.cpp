/*
 * Registers a decoder that builds a Font from a "font" asset's name and bytes; call_once makes
 * repeated calls harmless.
 */
#include "engine/ui/FontAsset.h"

#include <mutex>

#include "engine/bundle/AssetDecoders.h"
#include "engine/render/Font.h"

namespace Gs {

void RegisterFontAssetType() {
  static std::once_flag once;
  std::call_once(once, [] {
    AssetDecoders::Register<Font>("font", [](const AssetData& data) { return Font::LoadFromMemory(data.name, data.bytes); });
  });
}

}  // namespace Gs
