// The asset type the localization providers read from bundles: the UI
// framework's localization source asset (Mvvm::LocalizationSourceAsset),
// stored under the type tag "localization" as a JSON object of key to text:
//   {"shop": "Boutique", "score": "Score", "stickTips": "Maintenez\nLâchez"}
// Anything else (not an object, a value that is not text) is refused, so
// the load finds nothing. Registration is idempotent; every provider does it
// when constructed. Any thread.
#pragma once

namespace UIAdapter {

inline constexpr const char* kLocalizationAssetType = "localization";

void RegisterLocalizationAssetTypes();

}  // namespace UIAdapter
