// AssetBundleDef: the four content packages start-up loads, as folder name
// and bundle name; the asset manager reports each as file + "/" + bundle + ".ab".
#pragma once

struct AssetBundleDef {
  static constexpr const char* SpriteAtlasAssetFileName = "spriteatlas";
  static constexpr const char* SpriteAtlasAssetBundleName = "spriteatlas";
  static constexpr const char* UITemplateAssetFileName = "uitemplate";
  static constexpr const char* UITemplateAssetBundleName = "uitemplate";
  static constexpr const char* CSVAssetFileName = "csv";
  static constexpr const char* CSVAssetBundleName = "csv";
  static constexpr const char* MusicAssetFileName = "music";
  static constexpr const char* MusicAssetBundleName = "clip";
};
