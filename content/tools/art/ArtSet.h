// The four atlases of the game, drawn once: previews and the atlas writer read them.
//   GameBgAtlas    Bg_1..Bg_9 and the decorations Bg_1_1, Bg_1_2, Bg_3_1, Bg_8_1
//   GameFgAtlas    Fg_1..Fg_9, 1900 wide, tiling
//   GameMainAtlas  logo, buttons, icons, play art, shop plates, hero pictures
//   HeroFigure     every hero's body parts, "juese_N/<part>", for the skeleton
#pragma once
#include <string>
#include <vector>

#include "content/tools/art/Atlas.h"
#include "content/tools/art/Heroes.h"

namespace ContentTool {

struct ArtSet {
  std::vector<SpriteImage> bg, fg, main, figure;
  std::vector<HeroPartSprite> figureLayout;  // where each figure part sits on its hero
};

ArtSet DrawAllArt();
// The four atlases and the heroes' skeleton "HeroFigure.json".
void WriteAllAtlases(const ArtSet& art, const std::string& outDir, const std::string& previewDir);
// Mock-ups of the home screen and of a run for every theme, built from the
// drawn sprites, into previewDir/Scene_<N>.png; key poses of every hero
// animation into previewDir/HeroPoses.png.
void WriteScenePreviews(const ArtSet& art, const std::string& previewDir);

}  // namespace ContentTool
