/*
 * Teaches the template registry to build the game's two UI components from JSON. Each registered
 * callback passes the properties to the component's own parser, and the ring's callback then also
 * resolves its atlas sprite through AssetManager. Bad properties leave the callbacks as
 * exceptions.
 */
#include "game/ui/GameUIComponentTypes.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/render/Texture.h"
#include "engine/template/ComponentRegistry.h"
#include "game/ui/CurveMono.h"
#include "game/ui/ImageRingCircle.h"
#include "helper/asset/AssetManager.h"
#include "helper/input/InputComponentTypes.h"

namespace {

std::shared_ptr<Gs::Sprite> TemplateSprite(const nlohmann::json& ref) {
  // The shape is checked before any value is read, because operator[] on a const json object needs
  // the key to exist and get would otherwise throw the library's own error type.
  if (!ref.is_object() || !ref.contains("atlas") || !ref.contains("name") || !ref["atlas"].is_string() ||
      !ref["name"].is_string()) {
    throw std::invalid_argument("\"sprite\" is not {\"atlas\": ..., \"name\": ...}");
  }
  std::string atlas = ref["atlas"].get<std::string>(), name = ref["name"].get<std::string>();
  std::shared_ptr<Gs::Sprite> sprite = VoGameFrameworkHelper::AssetManager::Instance()->LoadSpriteFromSpriteAtlas(
      "spriteatlas", "spriteatlas", atlas, name, false);
  if (!sprite) throw std::invalid_argument("no sprite \"" + name + "\" in the atlas \"" + atlas + "\"");
  return sprite;
}

}  // namespace

void RegisterGameUIComponentTypes() {
  VoGameFrameworkHelper::RegisterInputComponentTypes();
  std::function<void(CurveMono&, const nlohmann::json&)> curve = [](CurveMono& c, const nlohmann::json& props) {
    c.ApplyTemplateProperties(props);
  };
  Gs::ComponentRegistry::Register<CurveMono>("CurveMono", curve);
  std::function<void(ImageRingCircle&, const nlohmann::json&)> ring = [](ImageRingCircle& r,
                                                                         const nlohmann::json& props) {
    r.ApplyTemplateProperties(props);
    // The ring's own parser does not read "sprite", so it is handled here, after the other fields
    // have passed. Without the key the ring keeps the sprite it has.
    if (auto it = props.find("sprite"); it != props.end()) r.sprite = TemplateSprite(*it);
  };
  Gs::ComponentRegistry::Register<ImageRingCircle>("ImageRingCircle", ring);
}
