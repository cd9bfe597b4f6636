// TextureResidency with the SDL codecs' PNG decoder: pages leave memory and
// come back with the same pixels, from a background decode or one given back
// to the renderer, and a decode dropped half-way (a guess that turned out
// wrong) harms nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureLoader.h"
#include "engine/render/TextureResidency.h"
#include "engine/render/TextureUploadQueue.h"
#include "engine/sdl/SdlCodecs.h"

namespace {

using namespace Gs;

std::shared_ptr<Texture2D> Page(int seed) {
  Sdl::InstallCodecs();
  constexpr int kSide = 64;
  std::vector<uint8_t> px(size_t{kSide} * kSide * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(seed) * 31);
  std::filesystem::create_directories(GAPSTRIDE_TEST_TMP);
  const std::string path = std::string(GAPSTRIDE_TEST_TMP) + "/residency_" + std::to_string(seed) + ".png";
  std::string error;
  if (!Sdl::SavePNG(path, kSide, kSide, px.data(), error)) return nullptr;
  return TextureLoader::LoadFromFile(path);
}

TEST(TextureResidencyTest, APageComesBackWithTheSamePixels) {
  auto page = Page(1);
  ASSERT_NE(page, nullptr);
  const std::vector<uint8_t> original = page->pixels;
  // From a background decode, or from one given back for a renderer to run.
  for (bool background : {true, false}) {
    SCOPED_TRACE(background);
    ASSERT_TRUE(TextureResidency::Unload(*page));
    EXPECT_TRUE(page->pixels.empty());
    EXPECT_FALSE(TextureResidency::IsLoaded(*page));
    if (background) {
      TextureResidency::LoadInBackground(page);
    } else {
      TextureResidency::Reload(page);
    }
    EXPECT_TRUE(TextureResidency::IsLoaded(*page));
    ASSERT_NE(page->pending, nullptr);
    ASSERT_TRUE(TextureDecodeQueue::Finish(*page, true));
    EXPECT_EQ(page->pixels, original);
    EXPECT_EQ(page->pending, nullptr);
  }
  // Loaded, it is neither decoded again nor given a decode.
  TextureResidency::LoadInBackground(page);
  TextureResidency::Reload(page);
  EXPECT_EQ(page->pending, nullptr);
  (void)TextureUploadQueue::Take();
}

TEST(TextureResidencyConcurrentTest, DecodesDroppedHalfWayAndTakenAgainLeaveEveryPageWhole) {
  std::vector<std::shared_ptr<Texture2D>> pages;
  std::vector<std::vector<uint8_t>> originals;
  for (int i = 0; i < 6; ++i) {
    pages.push_back(Page(10 + i));
    ASSERT_NE(pages.back(), nullptr);
    originals.push_back(pages.back()->pixels);
  }
  for (int round = 0; round < 3; ++round) {
    for (auto& page : pages) {
      TextureResidency::Unload(*page);
      TextureResidency::LoadInBackground(page);
    }
    // Half are dropped while decoding and started again.
    for (size_t i = 0; i < pages.size(); i += 2) {
      TextureResidency::Unload(*pages[i]);
      TextureResidency::LoadInBackground(pages[i]);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
      ASSERT_TRUE(TextureDecodeQueue::Finish(*pages[i], true)) << "page " << i;
      EXPECT_EQ(pages[i]->pixels, originals[i]) << "page " << i;
    }
  }
  TextureResidency::Unload(*pages[0]);
  TextureResidency::LoadInBackground(pages[0]);
  pages.clear();  // a page that dies with its decode under way
  (void)TextureUploadQueue::Take();
}

}  // namespace
