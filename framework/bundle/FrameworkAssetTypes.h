// The asset types the framework adds to the engine's decoders: CSV tables
// (VoGameFramework::CSV::CSVTable) from assets of type "csv", named by the
// asset's name. Idempotent; the bundle manager calls it when created.
#pragma once

namespace VoGameFramework::AssetHelper {

void RegisterFrameworkAssetTypes();

}  // namespace VoGameFramework::AssetHelper
