// "GameMainAtlas": the logo "stick1", the home screen's and the fail screen's
// buttons and icons, the music switch images "yinxiaokai" / "yinxiaoguan", the
// shop plates "jiagediban" / "jiagediban-1", the hero pictures "juese_1".."juese_26",
// and the play art (platform, red centre mark, stick, cherry, watermelon,
// badges, effects). content/README.md lists every sprite name.
#pragma once
#include <vector>

#include "content/tools/art/Atlas.h"

namespace ContentTool {

std::vector<SpriteImage> DrawMainAtlasSprites();

// Pieces the scene previews reuse.
void DrawLogo(cairo_t* cr, double w, double h);

}  // namespace ContentTool
