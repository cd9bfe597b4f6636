// DesktopOverlay: the screens the desktop SDK draws itself (the rewarded
// video, the privacy menu, the best scores), built in code from engine UI
// parts on one canvas of their own. That canvas sorts above every canvas of
// the game and survives scene loads; each screen is a full-screen layer on
// it whose backdrop catches every pointer, so nothing beneath a screen
// hears a tap while it is up.
//
// The look comes from the game's content when it is loaded (the font
// "GameFont" of the UI template bundle, the sprites of "GameMainAtlas", the
// texts of the language table) and falls back to the engine's built-in font,
// flat colours and English texts otherwise, so the screens work before the
// content is there and in tests without it. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"

namespace Gs {
class Button;
class Font;
class Image;
class Sprite;
class Transform;
}  // namespace Gs

namespace DesktopOverlay {

// Above anything the game's own canvases use.
constexpr int kSortingOrder = 30000;
constexpr const char* kCanvasName = "QuarrowSDKCanvas";
// The tag of every close button made here: Escape presses the front layer's.
constexpr const char* kCloseButtonTag = "EscapeButton";

// The overlay canvas of the current engine, made on first use.
Gs::Transform* Canvas();
// A full-screen layer on the overlay canvas, in front of the layers before
// it, with a backdrop of `backdrop` that catches every pointer.
Gs::Transform* CreateLayer(const std::string& name, Gs::Color backdrop);

// ---- the look ----
// "GameFont" when the UI template bundle is loaded, else the built-in font.
std::shared_ptr<Gs::Font> Font();
// A sprite of "GameMainAtlas" when the atlas bundle is loaded, else none.
std::shared_ptr<Gs::Sprite> MainSprite(const std::string& name);
// The language table's text of `key` when the table is loaded and has it, else `fallback`.
std::string LocalText(const std::string& key, const std::string& fallback);

// ---- parts; positions are offsets of the part's centre from the parent's centre ----
Gs::Transform* AddNode(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size);
// The sprite `spriteName` tinted by `tint`, or a flat `flat` colour without it
// (an empty name asks for the flat colour).
Gs::Image* AddImage(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size,
                    const std::string& spriteName, Gs::Color tint, Gs::Color flat);
Gs::Text* AddText(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size,
                  const std::string& text, int fontSize, Gs::Color color,
                  Gs::TextAnchor alignment = Gs::TextAnchor::MiddleCenter);
// A button drawn as AddImage draws, with an optional centred label.
Gs::Button* AddButton(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size,
                      const std::string& spriteName, Gs::Color tint, Gs::Color flat, const std::string& label,
                      int fontSize, Gs::Color labelColor, std::function<void()> onClick);
// A round close button with a cross: "btn_close" or a grey disc, tagged kCloseButtonTag.
Gs::Button* AddCloseButton(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, float size,
                           std::function<void()> onClick);
// A filled disc (or ring, with inner > 0) drawn as a mesh, centred on the node.
Gs::Transform* AddDisc(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, float inner, float outer,
                       Gs::Color color);

}  // namespace DesktopOverlay
