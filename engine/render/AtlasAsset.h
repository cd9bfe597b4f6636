// AtlasAsset: sprite atlases as bundle assets. An asset of type
// "spriteatlas" is an atlas description with its page images stored as
// companion files (the packer's form, engine/bundle/BundlePacker.h):
//   {"name", "pages": [{"file", "width", "height",
//     "sprites": [{"name", "x", "y", "w", "h", "pivotX", "pivotY", "border": [l, b, r, t],
//                  "pixelsPerUnit"}]}]}
// x, y, w, h are pixels from the page's top-left corner (y down); the pivot
// is normalised, y up from the sprite's bottom (default 0.5, 0.5); the border
// is the 9-slice inset in pixels (default none); pixelsPerUnit defaults to 100.
// The atlas takes the asset's name.
//
// It decodes to Gs::SpriteAtlas; its sub-assets are the atlas itself and then
// every sprite (Gs::Sprite) by name, so a sprite loads alone through the
// bundle's sub-asset load. A page that is missing, does not decode, or is not
// the size the description says, a sprite outside its page and a sprite name
// given twice are refused. Unloading the bundle with its objects empties the
// atlas and detaches its sprites from their pages.
//
// Pages decoded from the same bytes are shared by every atlas object made
// from them while any of those lives, so loading an atlas again without the
// bundle's cache costs no second decode and no second texture upload.
//
// Page images decode through TextureLoader's decoder (the SDL backend
// installs it), ahead on the loading threads unless a rule says otherwise
// (SetAtlasPagesDecodedAhead). Registration is idempotent and may run on any thread;
// decoding runs where the asset is loaded (the main thread for bundles).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gs {

struct AssetData;
class SpriteAtlas;

// The atlas of an asset in the form above; throws std::runtime_error saying why it is refused.
std::shared_ptr<SpriteAtlas> DecodeSpriteAtlas(const AssetData& data);

// Makes "spriteatlas" assets load as SpriteAtlas (and their sprites as sub-assets).
void RegisterAtlasAssetType();

// Which pages the loading thread decodes ahead: given the atlas's name and
// the names of the sprites on a page, whether to decode it now. Without a
// rule (the default) every page is. A page left out is made undecoded (its
// size from the description, its encoded bytes kept, no pixels), as if
// TextureResidency had unloaded it: it decodes when brought back or when
// first drawn. The rule runs on the loading threads, so it must not read
// what the main thread changes; none restores the default.
using AtlasPageRule = std::function<bool(const std::string& atlasName, const std::vector<std::string>& spriteNames)>;
void SetAtlasPagesDecodedAhead(AtlasPageRule rule);

}  // namespace Gs
