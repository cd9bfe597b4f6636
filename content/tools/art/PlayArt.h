// GameMainAtlas, part 2: what a run shows. The platform and the stick are dark
// silhouettes, nine-sliced so any size keeps its edges; the red centre mark,
// cherry, watermelon and their effects carry the colour.
#pragma once
#include <vector>

#include "content/tools/art/Atlas.h"

namespace ContentTool {

std::vector<SpriteImage> DrawPlaySprites();

}  // namespace ContentTool
