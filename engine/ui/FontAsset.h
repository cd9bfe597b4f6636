// FontAsset: fonts as bundle assets. An asset of type "font" holds a font
// file (TrueType, OpenType or a collection) and decodes to Gs::Font, named
// by the asset's name. Bytes the installed font provider cannot open give
// none (with the font system's line naming the font). Registration is
// idempotent and may run on any thread; decoding runs where the asset is
// loaded (the main thread for bundles).
#pragma once

namespace Gs {

// Makes "font" assets load as Font.
void RegisterFontAssetType();

}  // namespace Gs
