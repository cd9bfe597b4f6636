// ThemePages over two small atlases laid out like the game's: which pages
// stay, which go (a frame after they stop being wanted), and which come back
// ahead of a theme change.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureLoader.h"
#include "engine/render/TextureResidency.h"
#include "engine/render/TextureUploadQueue.h"
#include "engine/sdl/SdlCodecs.h"
#include "game/shell/ThemePages.h"

namespace {

using Gs::TextureResidency;

std::shared_ptr<Gs::Texture2D> Page(const std::string& name) {
  Gs::Sdl::InstallCodecs();
  std::vector<uint8_t> px(8 * 8 * 4, 90);
  std::filesystem::create_directories(GAPSTRIDE_TEST_TMP);
  const std::string path = std::string(GAPSTRIDE_TEST_TMP) + "/themepage_" + name + ".png";
  std::string error;
  if (!Gs::Sdl::SavePNG(path, 8, 8, px.data(), error)) return nullptr;
  return Gs::TextureLoader::LoadFromFile(path);
}

class ThemePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C", "D", "E"}) pages[name] = Page(name);
    // Themes 1 and 2 share background page A; theme 3's decoration is alone on C;
    // themes 1 and 3 share foreground page D.
    auto bg = Atlas({{"Bg_1", "A"}, {"Bg_2", "A"}, {"Bg_3", "B"}, {"Bg_3_1", "C"}});
    auto fg = Atlas({{"Fg_1", "D"}, {"Fg_2", "E"}, {"Fg_3", "D"}});
    themes.SetAtlases(bg, fg);
    // As after a renderer's first whole frame: pages are loaded ahead.
    Gs::TextureDecodeQueue::StartTheRest();
  }
  void TearDown() override {
    Gs::TextureDecodeQueue::HoldTheRest();
    (void)Gs::TextureUploadQueue::Take();
  }

  std::shared_ptr<Gs::SpriteAtlas> Atlas(const std::map<std::string, std::string>& spritePages) {
    auto atlas = std::make_shared<Gs::SpriteAtlas>();
    for (const auto& [sprite, page] : spritePages) {
      atlas->sprites[sprite] = Gs::TextureLoader::CreateSprite(sprite, pages.at(page));
    }
    return atlas;
  }
  std::string Loaded() const {
    std::string out;
    for (const auto& [name, page] : pages) {
      if (TextureResidency::IsLoaded(*page)) out += name;
    }
    return out;
  }

  std::map<std::string, std::shared_ptr<Gs::Texture2D>> pages;
  ThemePages themes;
};

TEST_F(ThemePagesTest, OnlyTheThemeOnShowAndTheOneComingStayInMemory) {
  EXPECT_EQ(themes.PagesOf(3), (std::vector<std::shared_ptr<Gs::Texture2D>>{pages["B"], pages["C"], pages["D"]}));
  struct Step {
    int current, next;
    const char* loaded;  // after the frame
  };
  const Step steps[] = {
      {1, 0, "AD"},     // start-up: pages no theme on show uses go at once
      {1, 3, "ABCD"},   // the fail screen: theme 3's pages come back ahead of the change
      {3, 0, "ABCD"},   // the change: theme 1's page A is kept through this frame...
      {3, 0, "BCD"},    // ...and goes in the next
      {3, 2, "ABCDE"},  // a guess of theme 2...
      {3, 1, "ABCDE"},  // ...proved wrong: its own page E waits a frame, like every page left behind
      {3, 1, "ABCD"},
      {1, 0, "ABCD"},
      {1, 0, "AD"},
  };
  for (const Step& step : steps) {
    themes.Update(step.current, step.next);
    EXPECT_EQ(Loaded(), step.loaded) << "theme " << step.current << ", next " << step.next;
    // Every decode ends before the next frame here (the test below holds one back).
    for (auto& [name, page] : pages) Gs::TextureDecodeQueue::Finish(*page, true);
  }
  for (const char* name : {"A", "D"}) {
    EXPECT_TRUE(Gs::TextureDecodeQueue::Finish(*pages[name], true)) << name << " is whole again";
    EXPECT_EQ(pages[name]->pixels.size(), size_t{8 * 8 * 4});
  }
}

TEST_F(ThemePagesTest, BeforeAnyWholeFrameNothingIsLoadedAheadButWhatIsNotWantedStillGoes) {
  Gs::TextureDecodeQueue::HoldTheRest();
  themes.Update(1, 0);
  ASSERT_EQ(Loaded(), "AD");
  themes.Update(1, 3);
  EXPECT_EQ(Loaded(), "AD") << "theme 3's pages wait until a frame is drawn";
  Gs::TextureDecodeQueue::StartTheRest();
  themes.Update(1, 3);
  EXPECT_EQ(Loaded(), "ABCD");
}

TEST_F(ThemePagesTest, AGuessStillDecodingIsSeenThroughBeforeTheNext) {
  // Theme 4's page decodes only when the test lets it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto slow = [released](const uint8_t*, size_t, Gs::DecodedImage& out, std::string&) {
    released.wait();
    out.width = out.height = 8;
    out.rgba.assign(8 * 8 * 4, 90);
    return true;
  };
  std::vector<uint8_t> header = *pages["A"]->encoded;
  pages["F"] = Gs::TextureDecodeQueue::Defer("F", header, slow);
  ASSERT_NE(pages["F"], nullptr);
  auto bg = Atlas({{"Bg_1", "A"}, {"Bg_2", "A"}, {"Bg_3", "B"}, {"Bg_3_1", "C"}, {"Bg_4", "F"}});
  auto fg = Atlas({{"Fg_1", "D"}, {"Fg_2", "E"}, {"Fg_3", "D"}});
  themes.SetAtlases(bg, fg);
  themes.Update(1, 4);
  EXPECT_EQ(Loaded(), "ADF");
  themes.Update(1, 2);
  EXPECT_EQ(Loaded(), "ADF") << "theme 4's page is still decoding: theme 2 waits";
  release.set_value();
  ASSERT_TRUE(Gs::TextureDecodeQueue::Finish(*pages["F"], true));
  themes.Update(1, 2);
  EXPECT_EQ(Loaded(), "ADEF") << "theme 2 now, theme 4 kept one frame more";
  themes.Update(1, 2);
  EXPECT_EQ(Loaded(), "ADE");
}

}  // namespace
