// Checks the generated content in content_out/: every name the game asks for is
// there (sprites, clips, tracks, language keys), atlas pages are well formed,
// the font covers every character of the tables, and loops have no click at
// their seam.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/tools/art/Atlas.h"

namespace {

const std::string kOut = GAPSTRIDE_CONTENT_OUT;

// A file that cannot be opened gives an empty string and no error, so callers check the size
// before they use the bytes.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct AtlasSprite {
  int page, x, y, w, h;
};

// Reads one atlas description and checks it on the way, returning its sprites by name. The checks
// are EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a value. A
// missing file therefore records a failure and returns an empty map, and the callers' own name
// checks then fail too.
std::map<std::string, AtlasSprite> LoadAtlas(const std::string& name, std::vector<std::array<int, 2>>* pageSizes = nullptr) {
  std::map<std::string, AtlasSprite> out;
  std::string text = ReadAll(kOut + "/" + name + ".atlas.json");
  EXPECT_FALSE(text.empty()) << name;
  if (text.empty()) return out;
  auto j = nlohmann::json::parse(text);
  EXPECT_EQ(j["name"], name);
  int page = 0;
  for (const auto& p : j["pages"]) {
    int pw = p["width"], ph = p["height"];
    if (pageSizes) pageSizes->push_back({pw, ph});
    // The PNG's own header must agree with the JSON.
    std::string png = ReadAll(kOut + "/" + p["file"].get<std::string>());
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type. That puts the width at byte 16 and the height at byte 20, both big-endian, so 24 bytes
    // must be there before they are read.
    EXPECT_GT(png.size(), 24u) << p["file"];
    if (png.size() > 24) {
      EXPECT_EQ(png.substr(1, 3), "PNG");
      auto be32 = [&](size_t o) {
        // Each char goes through uint8_t first, since a signed char of 0x80 or more would
        // otherwise fill the upper bits with ones. The top byte is widened to uint32_t so that the
        // shift by 24 cannot overflow an int.
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[o])) << 24) | (static_cast<uint8_t>(png[o + 1]) << 16) |
               (static_cast<uint8_t>(png[o + 2]) << 8) | static_cast<uint8_t>(png[o + 3]);
      };
      EXPECT_EQ(be32(16), static_cast<uint32_t>(pw));
      EXPECT_EQ(be32(20), static_cast<uint32_t>(ph));
    }
    EXPECT_LE(pw, ContentTool::kAtlasMaxPage);
    EXPECT_LE(ph, ContentTool::kAtlasMaxPage);
    for (const auto& s : p["sprites"]) {
      AtlasSprite a{page, s["x"], s["y"], s["w"], s["h"]};
      EXPECT_GE(a.x, 0);
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.x + a.w, pw) << s["name"];
      EXPECT_LE(a.y + a.h, ph) << s["name"];
      EXPECT_EQ(s["border"].size(), 4u);
      double px = s["pivotX"], py = s["pivotY"];
      // A pivot may lie outside its sprite, by up to one whole unit beyond the 0 to 1 range on
      // either side.
      EXPECT_TRUE(px >= -1 && px <= 2 && py >= -1 && py <= 2) << s["name"];
      // The map spans all pages, so a name used on two different pages counts as a duplicate as
      // well. emplace keeps the first sprite and reports false for the second.
      EXPECT_TRUE(out.emplace(s["name"].get<std::string>(), a).second) << "duplicate " << s["name"];
    }
    ++page;
  }
  // No two sprites of a page overlap.
  std::vector<std::pair<std::string, AtlasSprite>> all(out.begin(), out.end());
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t k = i + 1; k < all.size(); ++k) {
      const auto& a = all[i].second;
      const auto& b = all[k].second;
      // Strict comparisons let sprites share an edge: one at x 0 with width 10 and one at x 10 do
      // not overlap, because 10 < 10 is false.
      bool overlap = a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << all[i].first << " and " << all[k].first;
    }
  }
  return out;
}

// Both ends are included, so "Bg_" from 1 to 3 gives Bg_1, Bg_2 and Bg_3.
std::vector<std::string> Numbered(const std::string& prefix, int from, int to, const std::string& suffix = "") {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i) + suffix);
  return v;
}

// ---------------------------------------------------------------------------
// Atlases
// ---------------------------------------------------------------------------
TEST(ContentAtlas, EveryNameTheGameAsksForIsThere) {
  struct Case {
    std::string atlas;
    std::vector<std::string> names;
  };
  // The lines below add names to entries 0 and 2 by index, so the order of this list matters.
  std::vector<Case> cases = {
      {"GameBgAtlas", Numbered("Bg_", 1, 9)},
      {"GameFgAtlas", Numbered("Fg_", 1, 9)},
      {"GameMainAtlas", Numbered("juese_", 1, 26)},
  };
  cases[0].names.insert(cases[0].names.end(), {"Bg_1_1", "Bg_1_2", "Bg_3_1", "Bg_8_1"});
  cases[2].names.insert(cases[2].names.end(),
                        {"stick1", "yinxiaokai", "yinxiaoguan", "jiagediban", "jiagediban-1", "platform", "red_area",
                         "stick", "cherry", "cherry_burst", "watermelon", "watermelon_half", "juice_splash", "appear_ring",
                         "dust", "perfect", "text_plus1", "btn_play", "btn_cut", "badge_new", "btn_hero_shop",
                         "btn_cherry_shop", "btn_guide", "btn_privacy", "btn_guide_classic", "btn_guide_cut",
                         "btn_restart", "btn_home", "btn_rate", "btn_leaderboard", "btn_share", "btn_video",
                         "badge_reward", "icon_cherry", "btn_close", "toggle_on", "toggle_off", "panel", "white",
                         "score_bg", "cherry_count_bg", "click_hand", "tap_ring", "sweep"});
  for (const auto& c : cases) {
    auto sprites = LoadAtlas(c.atlas);
    for (const auto& n : c.names) EXPECT_TRUE(sprites.count(n)) << c.atlas << " lacks " << n;
  }
}

TEST(ContentAtlas, ForegroundStripsAre1900WideAndOnePlatformTall) {
  auto fg = LoadAtlas("GameFgAtlas");
  for (const auto& n : Numbered("Fg_", 1, 9)) {
    // The lookup has to stop the test here, because fg[n] on a missing name would insert a zeroed
    // sprite and report a wrong size instead of a missing strip.
    ASSERT_TRUE(fg.count(n)) << n;
    EXPECT_EQ(fg[n].w, 1900) << n;
    EXPECT_GE(fg[n].h, 674) << n;
  }
}

TEST(ContentAtlas, EveryHeroHasTheBodyPartsOfTheFigure) {
  auto fig = LoadAtlas("HeroFigure");
  for (int h = 1; h <= 26; ++h) {
    for (const char* part : {"head", "body", "arm", "leg_l", "leg_r"}) {
      std::string n = "juese_" + std::to_string(h) + "/" + part;
      EXPECT_TRUE(fig.count(n)) << n;
    }
  }
}

TEST(ContentFigure, TheSkeletonHasEverySkinAnimationAndHandBone) {
  std::string text = ReadAll(kOut + "/HeroFigure.json");
  ASSERT_FALSE(text.empty());
  auto j = nlohmann::json::parse(text);
  // Bones and slots are gathered first, so that the animations and skins further down can be
  // checked for references to names that do not exist.
  std::set<std::string> bones, slots;
  for (const auto& b : j["bones"]) bones.insert(b["name"].get<std::string>());
  for (const auto& s : j["slots"]) slots.insert(s["name"].get<std::string>());
  // Hand bones are spelled without an underscore, as in juese1, while the skins checked at the end
  // have one, as in juese_1.
  for (int h = 1; h <= 26; ++h) EXPECT_TRUE(bones.count("juese" + std::to_string(h))) << "hand bone juese" << h;
  for (const char* a : {"1idle", "2elongation", "3fall down", "4walk", "zhuan", "kan_idle", "kan_idle2"}) {
    // Stops the test on a missing animation, since indexing would add a null entry and reading its
    // duration as a number would throw.
    ASSERT_TRUE(j["animations"].contains(a)) << a;
    EXPECT_GT(j["animations"][a]["duration"].get<double>(), 0.0) << a;
    for (const auto& [bone, tl] : j["animations"][a]["bones"].items()) EXPECT_TRUE(bones.count(bone)) << a << " keys " << bone;
  }
  // Every region a skin names is a sprite of the one HeroFigure page the figure draws from.
  std::vector<std::array<int, 2>> pages;
  auto atlas = LoadAtlas("HeroFigure", &pages);
  EXPECT_EQ(pages.size(), 1u);
  std::set<std::string> skins;
  for (const auto& skin : j["skins"]) {
    skins.insert(skin["name"].get<std::string>());
    // A skin maps slot names to attachments, and each attachment names an atlas region. Both ends
    // are checked: the slot against the skeleton and the region against the sprites loaded above.
    for (const auto& [slot, atts] : skin["attachments"].items()) {
      EXPECT_TRUE(slots.count(slot)) << skin["name"] << " " << slot;
      for (const auto& [name, att] : atts.items()) EXPECT_TRUE(atlas.count(att["region"].get<std::string>())) << att["region"];
    }
  }
  for (int h = 1; h <= 26; ++h) EXPECT_TRUE(skins.count("juese_" + std::to_string(h))) << h;
}

TEST(ContentAtlas, PackerPlacesRectsWithoutOverlapAndSplitsPages) {
  // Sizes a real atlas mixes: many icons, a few big pictures, enough to need two pages.
  std::vector<std::array<int, 2>> sizes;
  // A fixed seed gives the same sizes on every run, so a failure can be repeated. The shift drops
  // the low bits, which repeat after short cycles in this kind of generator.
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < 300; ++i) sizes.push_back({static_cast<int>(20 + next() % 300), static_cast<int>(20 + next() % 300)});
  // Six of these cover 11.4 million pixels, and the 300 icons of 20 to 319 pixels a side add
  // roughly 8.6 million. A 4096 page holds 16.8 million, so one page cannot be enough.
  for (int i = 0; i < 6; ++i) sizes.push_back({1900, 1000});
  auto layout = ContentTool::PackRects(sizes, 4096);
  ASSERT_EQ(layout.placed.size(), sizes.size());
  EXPECT_GE(layout.pages.size(), 2u);
  const int pad = ContentTool::kAtlasPadding;
  for (size_t i = 0; i < layout.placed.size(); ++i) {
    const auto& a = layout.placed[i];
    const auto& pa = layout.pages[static_cast<size_t>(a.page)];
    // The index leads back to the input size, as the placed list need not be in input order.
    // Padding counts on both sides, so the test compares the full footprint of each rectangle and
    // not just the picture.
    int aw = sizes[a.index][0] + 2 * pad, ah = sizes[a.index][1] + 2 * pad;
    EXPECT_LE(a.x + aw, pa.width);
    EXPECT_LE(a.y + ah, pa.height);
    EXPECT_LE(pa.width, 4096);
    EXPECT_LE(pa.height, 4096);
    for (size_t k = i + 1; k < layout.placed.size(); ++k) {
      const auto& b = layout.placed[k];
      int bw = sizes[b.index][0] + 2 * pad, bh = sizes[b.index][1] + 2 * pad;
      bool overlap = a.page == b.page && a.x < b.x + bw && b.x < a.x + aw && a.y < b.y + bh && b.y < a.y + ah;
      // Fatal on purpose: 306 rectangles make 46,665 pairs, and a broken layout could otherwise
      // print thousands of failures.
      ASSERT_FALSE(overlap) << i << " and " << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------
std::vector<float> ReadWavMono(const std::string& path) {
  std::string d = ReadAll(path);
  std::vector<float> out;
  // The plain WAV header is 44 bytes long. A shorter file records a failure and gives an empty
  // vector, which callers reject before using the samples.
  EXPECT_GE(d.size(), 44u) << path;
  if (d.size() < 44) return out;
  auto le16 = [&](size_t o) { return static_cast<uint16_t>(static_cast<uint8_t>(d[o]) | (static_cast<uint8_t>(d[o + 1]) << 8)); };
  auto le32 = [&](size_t o) { return static_cast<uint32_t>(le16(o) | (le16(o + 2) << 16)); };
  EXPECT_EQ(d.substr(0, 4), "RIFF");
  EXPECT_EQ(d.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le16(20), 1) << "PCM";
  EXPECT_EQ(le16(22), 1) << "mono";
  EXPECT_EQ(le32(24), 44100u);
  EXPECT_EQ(le16(34), 16);
  // Samples must start right after the 16-byte format block. A file with an extra chunk before the
  // data fails here, and one with anything after it fails the size check below.
  EXPECT_EQ(d.substr(36, 4), "data");
  uint32_t bytes = le32(40);
  EXPECT_EQ(bytes + 44, d.size());
  // The cast to int16_t brings back the sign, so the bytes FF FF become -1 and not 65535. Dividing
  // by 32768 gives values from -1 to just under 1.
  for (size_t i = 44; i + 1 < d.size(); i += 2) out.push_back(static_cast<int16_t>(le16(i)) / 32768.0f);
  return out;
}

// A loop clicks when the step from its last sample to its first is out of line
// with the steps inside the loop. Compares the seam's second difference (the
// departure from a straight continuation) with the loop's own, and its level on
// both sides of the seam.
void ExpectSeamless(const std::vector<float>& x, const std::string& what) {
  // A failed ASSERT only leaves this function, and the calling test goes on. The minimum length
  // also keeps the percentile and the level windows below meaningful.
  ASSERT_GT(x.size(), 1000u) << what;
  const size_t n = x.size();
  std::vector<float> d2;
  d2.reserve(n);
  // On a straight line this is zero: 1, 2, 3 gives 0, while 1, 2, 5 gives 2.
  for (size_t i = 1; i + 1 < n; ++i) d2.push_back(std::fabs(x[i + 1] - 2 * x[i] + x[i - 1]));
  // Takes the 99.9th percentile as the loop's normal roughness, rather than the maximum, so that a
  // few sharp spots inside do not excuse a click at the seam. One second at 44100 Hz has 44098
  // differences, and the 44 after index 44053 are ignored.
  std::nth_element(d2.begin(), d2.begin() + static_cast<long>(d2.size() * 999 / 1000), d2.end());
  const float p999 = d2[d2.size() * 999 / 1000];
  // Wraps the index around the loop. In C++ -1 % n is still -1, so n is added before the second
  // remainder and the result is the last sample.
  auto at = [&](long i) { return x[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))]; };
  for (long i : {-1L, 0L}) {  // the two second differences that straddle the seam
    float seam = std::fabs(at(i + 1) - 2 * at(i) + at(i - 1));
    // The fixed floor of 0.001, about 33 steps of a 16-bit sample, keeps tiny rounding noise in a
    // very smooth loop from counting as a click.
    EXPECT_LE(seam, std::max(2.0f * p999, 1e-3f)) << what << ": step at the loop seam";
  }
  // Nor does it fade out or in around the seam: both sides keep a fair share of
  // the loop's overall level.
  auto rms = [&](size_t from, size_t count) {
    double s = 0;
    for (size_t i = 0; i < count; ++i) s += static_cast<double>(x[from + i]) * x[from + i];
    return std::sqrt(s / static_cast<double>(count));
  };
  // Each window is a quarter of the loop, but at most half a second at 44100 Hz.
  const size_t w = std::min<size_t>(n / 4, 22050);
  double whole = rms(0, n), head = rms(0, w), tail = rms(n - w, w);
  EXPECT_GT(head, whole * 0.15) << what << ": silent start";
  EXPECT_GT(tail, whole * 0.15) << what << ": fades out before the seam";
}

TEST(ContentLoopCheck, PassesACleanLoopAndFlagsAClickOrAFade) {
  // Makes one second of a sine. With the fade, the gain rises over the first 10 ms, falls from 1
  // at 0.6 s to 0 at 0.7 s, and stays there.
  auto tone = [](double hz, bool fade) {
    std::vector<float> v(44100);
    for (size_t i = 0; i < v.size(); ++i) {
      double t = static_cast<double>(i) / 44100.0;
      // The fade ends in silence 0.3 s before the seam, as a loop cut from a song might.
      double gain = fade ? std::clamp((0.7 - t) / 0.1, 0.0, 1.0) * std::min(1.0, t / 0.01) : 1.0;
      v[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * hz * t) * gain);
    }
    return v;
  };
  ExpectSeamless(tone(441, false), "whole cycles");               // 441 cycles in one second: seamless
  // The macro wants exactly one failure with this text. Half a cycle is left over, so the wave
  // turns back at the seam: the difference centred on the first sample is about 0.063, against a
  // limit near 0.004. The one centred on the last sample still fits the curve and passes.
  EXPECT_NONFATAL_FAILURE(ExpectSeamless(tone(440.5, false), "half cycle"), "step at the loop seam");
  // Both sides of the seam are close to zero, so the step check passes. Only the tail level fails,
  // since the last quarter second is silent.
  EXPECT_NONFATAL_FAILURE(ExpectSeamless(tone(441, true), "fade"), "fades out");
}

TEST(ContentClips, EveryClipTheGamePlaysIsAnAudibleWav) {
  const char* clips[] = {"button", "stick_grow_loop", "kick", "kick_18", "kick_19", "kick_20", "kick_24", "fall", "landing",
                         "score", "perfect", "dead", "roll_up_down", "eating_fruit", "pop_1", "hit_platform",
                         "slice_watermelon_big", "slice_nothing"};
  for (const char* c : clips) {
    auto s = ReadWavMono(kOut + "/clips/" + c + ".wav");
    ASSERT_FALSE(s.empty()) << c;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f) << c;
    EXPECT_LT(s.size(), 44100u * 3) << c << " is an effect, not a track";
  }
}

TEST(ContentClips, StickGrowLoopHasNoClickAtItsSeam) {
  ExpectSeamless(ReadWavMono(kOut + "/clips/stick_grow_loop.wav"), "stick_grow_loop");
}

struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<std::vector<float>> ch;
};

Decoded DecodeOgg(const std::string& path) {
  Decoded d;
  OggVorbis_File vf;
  // On failure the channel count stays 0, which stops the calling test at its stereo check.
  if (ov_fopen(path.c_str(), &vf) != 0) {
    ADD_FAILURE() << "cannot open " << path;
    return d;
  }
  vorbis_info* vi = ov_info(&vf, -1);
  d.channels = vi->channels;
  d.rate = vi->rate;
  d.ch.resize(static_cast<size_t>(d.channels));
  int section = 0;
  // Each call gives up to 4096 samples per channel, 0 at the end and a negative number on an
  // error. The buffers belong to the decoder, so they are copied out before the next call.
  for (;;) {
    float** pcm = nullptr;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n <= 0) break;
    for (int c = 0; c < d.channels; ++c) d.ch[static_cast<size_t>(c)].insert(d.ch[static_cast<size_t>(c)].end(), pcm[c], pcm[c] + n);
  }
  // Also closes the file that ov_fopen opened.
  ov_clear(&vf);
  return d;
}

TEST(ContentMusic, EveryThemeTrackIsALongStereoLoopWithoutAClick) {
  for (const char* t : {"bg_bamboo", "bg_night", "bg_sea", "bg_city", "bg_country", "bg_snow"}) {
    Decoded d = DecodeOgg(kOut + "/music/" + std::string(t) + ".ogg");
    ASSERT_EQ(d.channels, 2) << t;
    EXPECT_EQ(d.rate, 44100) << t;
    ASSERT_FALSE(d.ch[0].empty());
    EXPECT_GE(static_cast<double>(d.ch[0].size()) / 44100.0, 30.0) << t;
    // Channels are checked one by one, since a click may sit in just one of them.
    for (int c = 0; c < 2; ++c) ExpectSeamless(d.ch[static_cast<size_t>(c)], std::string(t) + " channel " + std::to_string(c));
  }
}

// ---------------------------------------------------------------------------
// Text and font
// ---------------------------------------------------------------------------
std::map<std::string, std::string> ReadLanguageTable(const std::string& name) {
  std::map<std::string, std::string> rows;
  std::ifstream in(kOut + "/text/" + name + ".csv", std::ios::binary);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    // Blank lines are skipped even before the header. The file is read as binary, so a carriage
    // return or a byte order mark would stay in the line and fail the exact header match.
    if (line.empty()) continue;
    if (header) {
      EXPECT_EQ(line, "Key,LanguageValue") << name;
      header = false;
      continue;
    }
    auto comma = line.find(',');
    EXPECT_NE(comma, std::string::npos) << name << ": " << line;
    // A line may hold one comma only, the one after the key. Text that needs a comma has "^" in
    // its place. If a key appears twice, the later row wins.
    EXPECT_EQ(line.find(',', comma + 1), std::string::npos) << name << ": a raw comma would split the value: " << line;
    if (comma != std::string::npos) rows[line.substr(0, comma)] = line.substr(comma + 1);
  }
  return rows;
}

TEST(ContentText, EveryKeyIsTranslatedInAllThreeTables) {
  const char* keys[] = {"shop", "heros", "enableCherry", "disableCherry", "guideTitle", "guidePlay", "cutTips", "stickTips",
                        "share", "gameover", "score", "bestScore", "earn", "videoTitle", "videoWatch", "videoClose"};
  std::map<std::string, std::map<std::string, std::string>> tables;
  for (const char* t : {"ChineseSimplified", "French", "English"}) tables[t] = ReadLanguageTable(t);
  for (const char* k : keys) {
    for (auto& [t, rows] : tables) {
      // Must come before rows[k], which would add an empty entry for a missing key.
      ASSERT_TRUE(rows.count(k)) << t << " lacks " << k;
      EXPECT_FALSE(rows[k].empty()) << t << " " << k;
    }
    // A translation, not a copy: the Chinese text differs from the English one.
    EXPECT_NE(tables["ChineseSimplified"][k], tables["English"][k]) << k;
  }
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<uint8_t>(s[i]);
    // The leading bits of the first byte give the length: 110 means two bytes, 1110 three, and
    // other values from 0x80 up are taken as four. The input is expected to be valid UTF-8.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    // Keeps only the payload bits of the first byte. For the two bytes C3 A9, C3 & 1F is 3, and 3
    // << 6 joined with 29 gives E9, the letter é.
    uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

TEST(ContentText, TheFontSubsetDrawsEveryCharacterOfTheTablesAndTheNumbers) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, (kOut + "/fonts/GameFont.ttf").c_str(), 0, &face), 0) << "no font subset";
  std::set<uint32_t> needed;
  for (const char* t : {"ChineseSimplified", "French", "English"}) {
    for (const auto& [k, v] : ReadLanguageTable(t)) {
      for (uint32_t cp : DecodeUtf8(v)) {
        // These two marks are not drawn as themselves, so the font may lack them.
        if (cp != '^' && cp != '\\') needed.insert(cp);
      }
    }
  }
  // Characters the game shows that need not occur in any table, such as digits and signs.
  for (const char* s : {"0123456789", "+-,.:/%!?", "N/A", "OMG! I made  points on #"}) {
    for (uint32_t cp : DecodeUtf8(s)) needed.insert(cp);
  }
  needed.insert(',');  // "^" is shown as a comma
  // FreeType returns glyph index 0 when the font has no glyph for a character.
  for (uint32_t cp : needed) EXPECT_NE(FT_Get_Char_Index(face, cp), 0u) << "missing U+" << std::hex << cp;
  // A subset, not the whole CJK font.
  EXPECT_LT(face->num_glyphs, 2000);
  // The face goes first, because it belongs to the library that is released after it.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
