// Text: a graphic that draws a string in a font at a size, tinted by
// `color`, aligned in its rect, wrapped to the rect's width (or not, with
// horizontalOverflow = Overflow) and cut to whole lines that fit its height
// (or not, with verticalOverflow = Overflow). '\n' breaks a line.
//
// The string is rasterized at its on-screen pixel size (fontSize times the
// root canvas's scale) into one texture, which is rebuilt only when what it
// shows changes. Without a font, or with one that cannot be opened, the
// default font draws. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace Gs {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;

  // The lines as last laid out (after wrapping and truncation).
  const std::vector<TextLine>& lines();
  // Size of the whole string without wrapping, in canvas units.
  float preferredWidth();
  float preferredHeight();

  void PopulateMesh(UIMesh& mesh) override;
  std::shared_ptr<Texture2D> mainTexture() const override { return texture; }

 private:
  struct Key {
    std::string text;
    uint64_t font = 0;
    int pixelSize = 0;
    int wrapWidth = 0;
    int heightLimit = -1;  // pixels; -1 = no truncation
    int align = 0;
    float spacing = 0;
    bool operator==(const Key&) const = default;
  };
  float PixelScale() const;
  int PixelSize(float scale) const;
  void Rebuild(const Key& key);

  Key built;
  bool hasBuilt = false;
  std::vector<TextLine> laidOut;
  std::shared_ptr<Texture2D> texture;
  float pixelScale = 1;
};

}  // namespace Gs
