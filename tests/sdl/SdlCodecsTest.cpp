// Image and font files through the SDL codecs: good ones load, bad ones give
// none and exactly one log line naming the file, and text always draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextureLoader.h"
#include "engine/sdl/SdlCodecs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {

using namespace Gs;

// Feeds image and font bytes to the loaders after installing the SDL codecs, and counts the errors
// they log. The fixture collects Error messages in a list, which the tests clear before each bad
// input so that one failed load can be matched with one message. The drawing checks then show that
// text still gets a texture after its font failed to load, and that the default font leaves ink
// for each script.
class SdlCodecsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sdl::InstallCodecs();
    Debug::SetConsoleEcho(false);
    logId = Debug::AddHandler(
        [this](const std::string& m, const std::string&, LogType t) {
          // Other log types are dropped, so a warning does not upset the one-error counts.
          if (t == LogType::Error) errors.push_back(m);
        },
        false);
  }
  void TearDown() override {
    // The handler captures this fixture, so leaving it registered would let a later log line write
    // into a destroyed object.
    Debug::RemoveHandler(logId);
    Debug::SetConsoleEcho(true);
  }
  std::vector<uint8_t> GoodPng() {
    // 8 by 4 pixels of 4 bytes each, 128 bytes all set to 200. Saving them and reading the file
    // back gives valid PNG bytes without an image kept beside the test.
    std::vector<uint8_t> rgba(8 * 4 * 4, 200);
    std::filesystem::create_directories(GAPSTRIDE_TEST_TMP);
    std::string path = GAPSTRIDE_TEST_TMP "/codec_good.png";
    std::string error;
    EXPECT_TRUE(Sdl::SavePNG(path, 8, 4, rgba.data(), error)) << error;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  Engine engine;
  std::vector<std::string> errors;
  int logId = 0;
};

TEST_F(SdlCodecsTest, GoodImageDecodesAndBadOnesGiveNoneWithOneLine) {
  std::vector<uint8_t> good = GoodPng();
  auto tex = TextureLoader::LoadFromMemory("good.png", good);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, 8);
  EXPECT_EQ(tex->height, 4);
  // PNG is lossless, so the byte must come back exactly.
  EXPECT_EQ(tex->pixels[0], 200);
  EXPECT_TRUE(errors.empty());

  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  std::vector<uint8_t> corrupt = good;
  // A PNG's signature and header chunk take 33 bytes, so the first 40 stay intact and the file
  // still looks like a PNG; the failure has to come from the data after them. Byte 40, for
  // example, becomes 1240 modulo 256, or 216.
  for (size_t i = 40; i < corrupt.size(); ++i) corrupt[i] = static_cast<uint8_t>(i * 31);
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty.png", {}},
      {"noise.png", {0x13, 0x37, 0x00, 0xff, 0x42, 0x42, 0x42, 0x42}},
      {"truncated.png", truncated},
      {"corrupt.png", corrupt},
      {"text.png", {'h', 'e', 'l', 'l', 'o', '\n'}},
  };
  for (const auto& c : cases) {
    errors.clear();
    EXPECT_EQ(TextureLoader::LoadFromMemory(c.name, c.bytes), nullptr) << c.name;
    // Has to stop here on a mismatch, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
  }
}

TEST_F(SdlCodecsTest, BadFontsGiveNoneAndTextFallsBack) {
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty.ttf", {}}, {"noise.ttf", std::vector<uint8_t>(512, 0x5a)}};
  for (const auto& c : cases) {
    errors.clear();
    EXPECT_EQ(Font::LoadFromMemory(c.name, c.bytes), nullptr);
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(c.name), std::string::npos);
  }
  errors.clear();
  EXPECT_EQ(Font::LoadFromFile("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(errors.size(), 1u);

  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* go = GameObject::Create("Label", canvasGo->transform());
  go->transform()->sizeDelta = {600, 200};
  auto* text = go->AddComponent<Text>();
  // The load fails, so the label is left with a null font and has to draw regardless.
  text->font = Font::LoadFromMemory("noise.ttf", std::vector<uint8_t>(512, 0x5a));
  text->fontSize = 40;
  text->text = "Déjà vu";
  UIMesh mesh;
  text->PopulateMesh(mesh);
  ASSERT_NE(text->mainTexture(), nullptr);
  // Seven characters at size 40 must come out wider than a single em, which rules out an empty or
  // one-glyph texture.
  EXPECT_GT(text->mainTexture()->width, 40);
}

TEST_F(SdlCodecsTest, DefaultFontDrawsAllThreeScripts) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  // Which CJK fonts are installed depends on the machine, so the checks that need one run only if
  // either file exists.
  bool haveCjk = std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc") ||
                 std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  if (haveCjk) {
    EXPECT_FALSE(font->isBuiltin());
  }
  auto face = FontSystem::FaceFor(font, 40);
  for (const char* s : {"简体中文", "Français œuvre", "English"}) {
    AlphaImage img;
    face->RenderLine(s, img);
    ASSERT_GT(img.width, 0) << s;
    int inked = 0;
    // Counts only pixels more than half covered, so faint edges alone cannot pass for a drawn
    // line.
    for (uint8_t a : img.alpha) inked += a > 128;
    EXPECT_GT(inked, 50) << s;
  }
  if (haveCjk) {
    // An ideograph is about one em wide, not a narrow placeholder box.
    EXPECT_GT(face->MeasureWidth("中"), 30);
  }
}

}  // namespace
