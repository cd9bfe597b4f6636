/*
 * Works out on each update which pages the current and the next theme draw from, asks for those to
 * be loaded and unloads the other pages of both atlases. SetAtlases has to come first, since it
 * gathers the page list that Update sweeps; while that list is empty Update does nothing. Two
 * things carry over between updates: the theme being prepared and the pages wanted last time.
 */
#include "game/shell/ThemePages.h"

#include <algorithm>
#include <string>

#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureResidency.h"

namespace {

void AddPage(std::vector<std::shared_ptr<Gs::Texture2D>>& pages, const std::shared_ptr<Gs::Texture2D>& page) {
  // Pages are compared by pointer, so several sprites packed on one page add it once.
  if (page && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
}

void AddSpritePage(std::vector<std::shared_ptr<Gs::Texture2D>>& pages, const std::shared_ptr<Gs::SpriteAtlas>& atlas,
                   const std::string& sprite) {
  if (!atlas) return;
  if (std::shared_ptr<Gs::Sprite> s = atlas->GetSprite(sprite)) AddPage(pages, s->texture);
}

}  // namespace

void ThemePages::SetAtlases(std::shared_ptr<Gs::SpriteAtlas> bg, std::shared_ptr<Gs::SpriteAtlas> fg) {
  bgAtlas = std::move(bg);
  fgAtlas = std::move(fg);
  allPages.clear();
  for (const auto* atlas : {&bgAtlas, &fgAtlas}) {
    if (!*atlas) continue;
    for (const auto& [name, sprite] : (*atlas)->sprites) AddPage(allPages, sprite->texture);
  }
  // These are raw pointers that own nothing, so they must not outlive a change of atlases.
  wantedBefore.clear();
}

std::vector<std::string> ThemePages::SpriteNames(int theme) {
  const std::string n = std::to_string(theme);
  return {"Bg_" + n, "Bg_" + n + "_1", "Bg_" + n + "_2", "Fg_" + n};
}

std::vector<std::shared_ptr<Gs::Texture2D>> ThemePages::PagesOf(int theme) const {
  std::vector<std::shared_ptr<Gs::Texture2D>> pages;
  // The first letter picks the atlas: "Fg_3" is looked up in the foreground one, "Bg_3_1" in the
  // background one. A sprite that isn't found adds no page.
  for (const std::string& sprite : SpriteNames(theme)) AddSpritePage(pages, sprite[0] == 'F' ? fgAtlas : bgAtlas, sprite);
  return pages;
}

bool ThemePages::StillDecoding(int theme) const {
  for (const auto& page : PagesOf(theme)) {
    if (page->pending && !Gs::TextureDecodeQueue::Finish(*page, false)) return true;
  }
  return false;
}

void ThemePages::Update(int current, int next) {
  if (allPages.empty()) return;
  // With theme 2 on show and 5 still decoding, a new guess of 7 is put back to 5 until 5 is done.
  // The hold ends early if 5 itself becomes the current theme.
  if (next != preparing && preparing != 0 && preparing != current && StillDecoding(preparing)) next = preparing;
  preparing = next != current ? next : 0;
  std::vector<std::shared_ptr<Gs::Texture2D>> wanted = PagesOf(current);
  if (next != 0 && next != current) {
    for (const auto& page : PagesOf(next)) AddPage(wanted, page);
  }
  // A session that has not drawn a whole frame yet (a headless bot draws
  // none) has nothing to spare a decode for: its pages decode when drawn.
  const bool loadAhead = Gs::TextureDecodeQueue::TheRestStarted();
  std::vector<const Gs::Texture2D*> wantedNow;
  for (const auto& page : wanted) {
    if (loadAhead) Gs::TextureResidency::LoadInBackground(page);
    wantedNow.push_back(page.get());
  }
  auto in = [](const std::vector<const Gs::Texture2D*>& set, const Gs::Texture2D* page) {
    return std::find(set.begin(), set.end(), page) != set.end();
  };
  for (const auto& page : allPages) {
    // A page wanted in update 1 but not in 2 is spared in 2 by wantedBefore and unloaded in 3.
    if (in(wantedNow, page.get()) || in(wantedBefore, page.get())) continue;
    if (Gs::TextureResidency::IsLoaded(*page)) Gs::TextureResidency::Unload(*page);
  }
  // Has to follow the sweep: replaced any earlier, the list would no longer protect the pages just
  // dropped.
  wantedBefore = std::move(wantedNow);
}
