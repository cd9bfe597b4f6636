// The sound effects: every clip the game plays, synthesized and written as
// 16-bit mono WAV files named after the clip ("<name>.wav"). The game looks
// clips up by name, so a clip the game asks for with ".mp3" or ".ogg" is this WAV.
#pragma once
#include <string>
#include <vector>

namespace ContentTool {

// The names of all effect clips, in the order they are written.
const std::vector<std::string>& EffectClipNames();
void WriteAllClips(const std::string& dir);

}  // namespace ContentTool
