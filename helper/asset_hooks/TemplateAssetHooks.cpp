/*
 * Registers the engine's asset and component types, then hands the engine three callbacks that
 * turn names in a template into sprites, fonts and figures. Each callback asks AssetManager at the
 * moment of the lookup and captures nothing, so installing loads no content. Sprites and figures
 * share the Atlas helper.
 */
#include "helper/asset_hooks/TemplateAssetHooks.h"

#include <memory>
#include <string>

#include "engine/figure/FigureAsset.h"
#include "engine/figure/FigureData.h"
#include "engine/render/AtlasAsset.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/template/EngineComponentTypes.h"
#include "engine/ui/FontAsset.h"
#include "helper/asset/AssetManager.h"

namespace VoGameFrameworkHelper {

namespace {

// The true asks for the cached load, which keeps one atlas per name. The suffix matters only in
// development mode, since LoadObject drops it when it reads from bundles.
std::shared_ptr<Gs::SpriteAtlas> Atlas(const std::string& name) {
  return AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(kTemplateAtlasFile, kTemplateAtlasBundle, name, true,
                                                               ".spriteatlas");
}

}  // namespace

void InstallTemplateAssetHooks() {
  Gs::RegisterAtlasAssetType();
  Gs::RegisterFigureAssetType();
  Gs::RegisterFontAssetType();
  Gs::RegisterEngineComponentTypes();
  Gs::TemplateAssetResolvers resolvers;
  resolvers.sprite = [](const std::string& atlas, const std::string& name) -> std::shared_ptr<Gs::Sprite> {
    std::shared_ptr<Gs::SpriteAtlas> a = Atlas(atlas);
    return a ? a->GetSprite(name) : nullptr;
  };
  resolvers.font = [](const std::string& name) {
    return AssetManager::Instance()->LoadObject<Gs::Font>(kTemplateFontFile, kTemplateFontBundle, name, true, ".ttf");
  };
  resolvers.figure = [](const std::string& figure, const std::string& atlas) -> std::shared_ptr<const Gs::FigureData> {
    std::shared_ptr<Gs::FigureAsset> asset = AssetManager::Instance()->LoadObject<Gs::FigureAsset>(
        kTemplateAtlasFile, kTemplateAtlasBundle, figure, true, ".figure");
    std::shared_ptr<Gs::SpriteAtlas> a = Atlas(atlas);
    // A figure needs both its own asset and the atlas that Build takes, so if either is missing
    // the template gets none.
    if (!asset || !a) return nullptr;
    return asset->Build(a);
  };
  Gs::SetTemplateAssetResolvers(std::move(resolvers));
}

}  // namespace VoGameFrameworkHelper
