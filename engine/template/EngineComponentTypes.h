// EngineComponentTypes: the engine's UI components as UI template types, and
// the resolvers through which their properties reach content.
//
// The engine does not know where sprites, fonts and figures live (they sit
// in content bundles that a higher layer loads), so a template names them
// and the resolvers installed with SetTemplateAssetResolvers find them. A
// property that names content while no resolver is installed, or that the
// resolver cannot find, is a load error of the template, as is any property
// a type does not know or a value of the wrong kind: a misspelt key in a
// template fails its load instead of being ignored.
//
// Common value forms:
//   colour   [r, g, b] or [r, g, b, a], components 0..1, or "#rrggbb" / "#rrggbbaa"
//   sprite   {"atlas": "GameMainAtlas", "name": "btn_play"}, or null for none
//   path     a node path as TemplateView reads it, relative to the node that
//            carries the component ("Viewport/Content", "../Hero/Figure");
//            resolved once the whole template exists
//   range    a number, or [min, max]
// Every key is optional unless marked; defaults are the component's own.
//
//   {"type": "Image", "sprite": sprite, "color": colour, "raycastTarget": true,
//    "imageType": "Simple" | "Sliced" | "Tiled" | "Filled", "preserveAspect": false,
//    "fillCenter": true, "fillMethod": "Horizontal" | "Vertical" | "Radial90" | "Radial180" | "Radial360",
//    "fillAmount": 0..1, "fillClockwise": true, "fillOrigin": 0..3, "pixelsPerUnitMultiplier": 1,
//    "setNativeSize": false}
//     setNativeSize sizes the node to its sprite once the sprite is set (see Image::SetNativeSize).
//   {"type": "Text", "text": "", "font": "GameFont" (a font asset; none, or one
//    that cannot be had, with a warning once per name: the default font),
//    "fontSize": 14, "color": colour, "raycastTarget": true,
//    "alignment": "UpperLeft" | "UpperCenter" | "UpperRight" | "MiddleLeft" | "MiddleCenter"
//               | "MiddleRight" | "LowerLeft" | "LowerCenter" | "LowerRight",
//    "horizontalOverflow": "Wrap" | "Overflow", "verticalOverflow": "Truncate" | "Overflow",
//    "lineSpacing": 1}
//   {"type": "Button", "interactable": true, "transition": "ColorTint" | "None",
//    "colors": {"normalColor": colour, "highlightedColor": colour, "pressedColor": colour,
//               "selectedColor": colour, "disabledColor": colour, "colorMultiplier": 1, "fadeDuration": 0.1},
//    "targetGraphic": path (default: the node's own graphic)}
//   {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": true, "interactable": true, "ignoreParentGroups": false}
//   {"type": "RectMask2D"}
//   {"type": "ScrollRect", "content": path, "viewport": path, "horizontal": true, "vertical": true,
//    "movementType": "Unrestricted" | "Elastic" | "Clamped", "elasticity": 0.1, "inertia": true,
//    "decelerationRate": 0.135, "scrollSensitivity": 1}
//   {"type": "ParticleSystem", "sprite": sprite, "color": colour, "raycastTarget": false,
//    "duration": 1, "looping": false, "playOnAwake": true, "useUnscaledTime": false,
//    "startLifetime": range, "startSpeed": range, "startSize": range, "startRotation": range,
//    "angularVelocity": range, "startColor": colour, "gravity": 0, "emitAngle": 90, "emitSpread": 360,
//    "rateOverTime": 0, "bursts": [{"time": 0, "count": 10}], "fadeOut": true, "endSizeFactor": 1,
//    "maxParticles": 1000}
//   {"type": "Camera", "rect": [x, y, width, height], "backgroundColor": colour}
//   {"type": "Canvas", "referenceResolution": [1125, 2436], "matchWidthOrHeight": 1, "sortingOrder": 0}
//   {"type": "FigureGraphic", "figure": "HeroFigureData" (required, a figure asset),
//    "atlas": "HeroFigure" (required, the atlas of its regions), "skin": "juese_1",
//    "animation": "1idle", "loop": false, "timeScale": 1, "freeze": false,
//    "color": colour, "raycastTarget": true}
//     The figure is built at once with that skin and that animation on track 0;
//     a skin or animation the figure lacks is a load error.
//   {"type": "BoneFollower", "figureGraphic": path (required, a node with a FigureGraphic),
//    "bone": "juese1" (required), "followXYPosition": true, "followBoneRotation": true,
//    "followLocalScale": false}
//
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Gs {

class FigureData;
class Font;
class Sprite;

struct TemplateAssetResolvers {
  // The sprite `name` of the atlas `atlas`, or none.
  std::function<std::shared_ptr<Sprite>(const std::string& atlas, const std::string& name)> sprite;
  // The font asset `name`, or none.
  std::function<std::shared_ptr<Font>(const std::string& name)> font;
  // The figure asset `figure` built against the atlas `atlas`, or none.
  std::function<std::shared_ptr<const FigureData>(const std::string& figure, const std::string& atlas)> figure;
};

// Replaces the resolvers (an empty one leaves that kind of content unreachable).
void SetTemplateAssetResolvers(TemplateAssetResolvers resolvers);
const TemplateAssetResolvers& GetTemplateAssetResolvers();

// Registers "Image", "Text", "Button", "CanvasGroup", "RectMask2D",
// "ScrollRect", "ParticleSystem", "Camera", "Canvas", "FigureGraphic" and
// "BoneFollower" with ComponentRegistry (again: replaces them).
void RegisterEngineComponentTypes();

}  // namespace Gs
