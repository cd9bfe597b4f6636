// TextLayout: breaks UTF-8 text into lines that fit a width, measured by a
// font face. Lines break at '\n', after spaces, and around CJK characters
// (which need no spaces), never putting closing punctuation at a line start;
// a word wider than the line is split between characters. Spaces at a break
// are dropped. Main thread only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Gs {

class FontFace;

struct TextLine {
  std::string text;
  int width = 0;  // pixels
};

// maxWidth <= 0 means no wrapping (only '\n' breaks).
std::vector<TextLine> BreakTextLines(std::string_view text, const FontFace& face, int maxWidth);

}  // namespace Gs
