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
// installs it). Registration is idempotent and may run on any thread;
// decoding runs where the asset is loaded, except for pages the bundle's
// loading thread prepared: those are deferred PNG pages, sized and checked
// from their headers and decoded when first drawn (TextureDecodeQueue), so
// a page whose image data is broken past its header is found then, logged,
// and draws as nothing.
#pragma once
#include <memory>

namespace Gs {

struct AssetData;
class SpriteAtlas;

// The atlas of an asset in the form above; throws std::runtime_error saying why it is refused.
std::shared_ptr<SpriteAtlas> DecodeSpriteAtlas(const AssetData& data);

// Makes "spriteatlas" assets load as SpriteAtlas (and their sprites as sub-assets).
void RegisterAtlasAssetType();

}  // namespace Gs
