// The six theme tracks, written as Ogg Vorbis ("<name>.ogg"): bg_bamboo,
// bg_night, bg_sea, bg_city, bg_country, bg_snow. Each is a seamless loop of at
// least 30 seconds: it is rendered into a circular buffer, so note tails and
// reverb wrap from the end into the start and the seam is continuous.
#pragma once
#include <cstddef>
#include <string>

namespace ContentTool {

size_t MusicTrackCount();
const char* MusicTrackName(size_t index);
void WriteMusicTrack(size_t index, const std::string& dir);

}  // namespace ContentTool
