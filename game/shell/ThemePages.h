// ThemePages: keeps in memory only the atlas pages of the theme on show and
// of the theme that comes next.
//
// A theme's art ("Bg_N", its decorations "Bg_N_1" and "Bg_N_2", "Fg_N") lies
// on pages of "GameBgAtlas" and "GameFgAtlas", 16 MiB each once decoded;
// holding every theme's pages would grow the game by some 32 MiB for each
// theme a session visits. A page no wanted theme uses is unloaded one frame
// after it stopped being wanted (so a sprite swapped in the same frame is
// never caught without its page), and comes back, decoded on a worker and
// uploaded ahead, when a theme needs it again (TextureResidency).
//
// At start-up every page is still encoded (TextureDecodeQueue): those of
// themes not wanted are unloaded before the background decodes reach them.
// Pages are loaded ahead only once the renderer has drawn a whole frame
// (TextureDecodeQueue::TheRestStarted): a session that never draws, a
// headless bot's, would only hold their pixels.
//
// The next theme is drawn at random when the fail screen is left. While that
// screen is up the draw is already fixed by the random stream's state, so the
// caller passes the peeked theme as `next` and its pages are ready before the
// player taps. A guess proved wrong costs a slow frame, never a missing
// picture: a page drawn while out is decoded at once. A guess whose pages
// are still decoding is seen through before another is taken: a dropped
// decode still runs to its end, and a guess that changes every frame (a bot
// drawing from the same random stream) would start them faster than they end.
//
// Main thread only. Owned by BgView, which lives for the whole process.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Gs {
class SpriteAtlas;
class Texture2D;
}  // namespace Gs

class ThemePages {
 public:
  static constexpr const char* kBgAtlas = "GameBgAtlas";
  static constexpr const char* kFgAtlas = "GameFgAtlas";

  // The atlases whose pages it manages (either may be none).
  void SetAtlases(std::shared_ptr<Gs::SpriteAtlas> bg, std::shared_ptr<Gs::SpriteAtlas> fg);
  // Once a frame: `current` is the theme on show, `next` the theme expected next (0 when none is).
  void Update(int current, int next);
  // The pages a theme draws from, each once.
  std::vector<std::shared_ptr<Gs::Texture2D>> PagesOf(int theme) const;
  // The sprites of a theme's art: "Bg_N", "Bg_N_1", "Bg_N_2", "Fg_N".
  static std::vector<std::string> SpriteNames(int theme);

 private:
  std::shared_ptr<Gs::SpriteAtlas> bgAtlas;
  std::shared_ptr<Gs::SpriteAtlas> fgAtlas;
  std::vector<std::shared_ptr<Gs::Texture2D>> allPages;
  std::vector<const Gs::Texture2D*> wantedBefore;  // last frame's wanted pages
  int preparing = 0;  // the next theme whose pages are being made ready, 0 when none
  bool StillDecoding(int theme) const;
};
