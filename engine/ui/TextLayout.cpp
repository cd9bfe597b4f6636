#include "engine/ui/TextLayout.h"

#include "engine/render/Font.h"
#include "engine/render/Utf8.h"

namespace Gs {

namespace {

struct Glyph {
  size_t begin, end;  // byte range in the paragraph
  char32_t c;
};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// One paragraph (no '\n') into lines.
void BreakParagraph(std::string_view para, const FontFace& face, int maxWidth, std::vector<TextLine>& out) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < para.size();) {
    size_t b = i;
    char32_t c = Utf8::Next(para, i);
    glyphs.push_back({b, i, c});
  }
  auto emit = [&](size_t from, size_t to) {
    std::string_view line = Trimmed(para.substr(from, to - from));
    out.push_back({std::string(line), face.MeasureWidth(line)});
  };
  if (maxWidth <= 0 || glyphs.empty()) {
    emit(0, para.size());
    return;
  }
  size_t lineStart = 0;  // glyph index
  while (lineStart < glyphs.size()) {
    // Skip the spaces a previous break left at the line start.
    while (lineStart < glyphs.size() && Utf8::IsSpace(glyphs[lineStart].c) && lineStart > 0) ++lineStart;
    if (lineStart >= glyphs.size()) break;
    size_t lastBreak = 0;  // glyph index after which the line may end; 0 = none yet
    size_t end = lineStart;
    bool overflow = false;
    for (size_t k = lineStart; k < glyphs.size(); ++k) {
      std::string_view candidate = para.substr(glyphs[lineStart].begin, glyphs[k].end - glyphs[lineStart].begin);
      if (k > lineStart && face.MeasureWidth(Trimmed(candidate)) > maxWidth) {
        overflow = true;
        end = k;
        break;
      }
      // A break may come after a space, or between wide characters, unless
      // the next character must not start a line.
      bool nextOk = k + 1 >= glyphs.size() || !Utf8::IsNoLineStart(glyphs[k + 1].c);
      if (nextOk && (Utf8::IsSpace(glyphs[k].c) || Utf8::IsWideBreakable(glyphs[k].c) ||
                     (k + 1 < glyphs.size() && Utf8::IsWideBreakable(glyphs[k + 1].c)))) {
        lastBreak = k + 1;
      }
      end = k + 1;
    }
    if (overflow && lastBreak > lineStart) end = lastBreak;
    emit(glyphs[lineStart].begin, glyphs[end - 1].end);
    lineStart = end;
  }
}

}  // namespace

std::vector<TextLine> BreakTextLines(std::string_view text, const FontFace& face, int maxWidth) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    BreakParagraph(para, face, maxWidth, lines);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace Gs
