// Asset bundles: scrambling, the archive format, decoders, the manifest and the packer.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/BundleScramble.h"
#include "engine/bundle/TextAsset.h"
#include "tests/addressables/PackFixture.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

using Gs::AssetBundle;
using Gs::AssetBundleWriter;
using Gs::BundleScramble;
using GapstrideTest::PackFixture;

// The 26 letters and a zero make 27 characters, the only length that SetKey is seen to accept
// below. No character repeats, so a wrong offset into the key shows up as a wrong byte.
constexpr std::string_view kTestKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";

// Sets the test key for one test and resets it when the scope ends, even if an ASSERT returns
// early. The key belongs to BundleScramble as a whole, so without the reset it would carry over
// into later tests.
class KeyScope {
 public:
  KeyScope() { EXPECT_TRUE(BundleScramble::SetKey(kTestKey)); }
  ~KeyScope() { BundleScramble::ResetKey(); }
};

// Repeatable filler: byte i is seed + 31 * i cut to eight bits, so seed 7 gives 7, 38, 69 and so
// on. As 31 is odd, the pattern only repeats after 256 bytes.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed = 7) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 31);
  return v;
}

TEST(BundleScrambleTest, HeadBoundsAndKeyCycle) {
  KeyScope key;
  struct Case {
    size_t length;
    size_t changed;  // bytes that must differ from the input
  };
  // The lengths sit on the edges: nothing at all, one whole key at 27, the last fully changed
  // length at 50, and 51, the first with a byte left alone.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{10, 10}, Case{27, 27}, Case{50, 50}, Case{51, 50}, Case{4096, 50}}) {
    std::vector<uint8_t> original = Bytes(c.length);
    std::vector<uint8_t> data = original;
    BundleScramble::ApplyHead(data);
    for (size_t i = 0; i < c.length; ++i) {
      // Inside the head each byte is XORed with the key character at i modulo 27, so byte 30 meets
      // character 3, 'D'. From byte 50 on the input must come through untouched.
      uint8_t expected = i < c.changed ? static_cast<uint8_t>(original[i] ^ kTestKey[i % 27]) : original[i];
      ASSERT_EQ(data[i], expected) << "length " << c.length << " byte " << i;
    }
    BundleScramble::ApplyHead(data);
    EXPECT_EQ(data, original) << "its own inverse, length " << c.length;
  }
  // Byte 27 is combined with key character 0 again.
  std::vector<uint8_t> zeros(60, 0);
  // XOR with zero leaves the key character itself, so the buffer now shows which character met
  // which byte. Byte 49 gets character 49 - 27 = 22, a 'W', and byte 50 is the first past the
  // head.
  BundleScramble::ApplyHead(zeros);
  EXPECT_EQ(zeros[27], 'A');
  EXPECT_EQ(zeros[26], '0');
  EXPECT_EQ(zeros[49], kTestKey[49 % 27]);
  EXPECT_EQ(zeros[50], 0);
}

TEST(BundleScrambleTest, FullFormCoversEveryByteAndKeysAreChecked) {
  KeyScope key;
  std::vector<uint8_t> zeros(200, 0);
  BundleScramble::ApplyFull(zeros);
  // At 200 bytes the buffer is well past the 50 that ApplyHead stops at, so this fails if the full
  // form has the same limit.
  for (size_t i = 0; i < zeros.size(); ++i) ASSERT_EQ(zeros[i], kTestKey[i % 27]);
  BundleScramble::ApplyFull(zeros);
  EXPECT_EQ(zeros, std::vector<uint8_t>(200, 0));
  EXPECT_FALSE(BundleScramble::SetKey("short"));
  // The length of 27 is right here, so it is the control character that gets the key refused.
  EXPECT_FALSE(BundleScramble::SetKey(std::string(27, '\x01')));
  EXPECT_FALSE(BundleScramble::SetKey(std::string(28, 'a')));
  // Braces make this one byte of value 0; with parentheses it would be an empty vector and one[0]
  // below would read out of bounds.
  std::vector<uint8_t> one{0};
  BundleScramble::ApplyHead(one);
  EXPECT_EQ(one[0], 'A') << "a refused key leaves the key as it was";
}

// An archive of the given entries, made directly with libzip.
std::vector<uint8_t> ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  // With no data given, libzip starts an empty buffer in memory, which takes the finished archive.
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  // The archive owns the source once it is opened from it, and zip_close gives that reference up.
  // This extra one keeps the buffer alive so that it can be read back; zip_source_free below
  // releases it.
  zip_source_keep(out);
  for (const auto& [name, bytes] : entries) {
    // The last argument, 0, leaves the bytes with the caller. libzip neither copies nor frees them
    // and reads them only in zip_close, so the entries must stay alive until then.
    zip_source_t* s = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8);
  }
  // Only here is the archive written into the buffer, so its size and bytes can't be read any
  // earlier.
  zip_close(zip);
  zip_source_open(out);
  // The size is found by seeking to the end and asking for the position; the read then needs the
  // position back at the start.
  zip_source_seek(out, 0, SEEK_END);
  auto size = static_cast<size_t>(zip_source_tell(out));
  zip_source_seek(out, 0, SEEK_SET);
  std::vector<uint8_t> bytes(size);
  zip_source_read(out, bytes.data(), size);
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&err);
  return bytes;
}

// The archive that most of the AssetBundle tests load or damage. It holds two assets that load as
// text and one of a made-up type with a companion file, so plain loads, missing decoders and
// companions can all be tried on it.
std::vector<uint8_t> SmallBundle() {
  AssetBundleWriter writer("csv/csv.ab");
  EXPECT_TRUE(writer.AddAsset(AssetBundleWriter::MakeAsset("English", "csv", "English.csv", "ID,LanguageValue\na,b\nc,d\n")));
  EXPECT_TRUE(writer.AddAsset(AssetBundleWriter::MakeAsset("Notes", "text", "notes.txt", std::string(3000, 'n'))));
  // A decoder for "fakeart" is registered only inside DecodersSubAssetsAndUnload, which removes it
  // again. Elsewhere this asset stands for a type nobody can decode.
  Gs::AssetData art = AssetBundleWriter::MakeAsset("Art", "fakeart", "art.json", "{}");
  art.files.push_back({"art.png", Bytes(500)});
  EXPECT_TRUE(writer.AddAsset(std::move(art)));
  return writer.Finish().value();
}

TEST(AssetBundleTest, ReadsBackWhatTheWriterStored) {
  auto bundle = AssetBundle::LoadFromMemory(SmallBundle());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name(), "csv/csv.ab");
  // Names come back in the order they were added; sorted, "Art" would be first.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"English", "Notes", "Art"}));
  // The asset is tagged "csv", not "text", yet it loads as a TextAsset.
  auto english = bundle->LoadAsset<Gs::TextAsset>("English");
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->text(), "ID,LanguageValue\na,b\nc,d\n");
  EXPECT_EQ(bundle->LoadAsset<Gs::TextAsset>("Notes")->text(), std::string(3000, 'n'));
  EXPECT_NE(bundle->LoadAsset<Gs::TextAsset>("English"), english) << "each load decodes anew";
  const Gs::AssetData* art = bundle->FindAsset("Art");
  ASSERT_NE(art, nullptr);
  ASSERT_NE(art->Companion("art.png"), nullptr);
  EXPECT_EQ(art->Companion("art.png")->bytes, Bytes(500));
  // The same input gives the same archive.
  EXPECT_EQ(SmallBundle(), SmallBundle());
}

TEST(AssetBundleTest, WrongTypesAndMissingNamesFindNothing) {
  auto bundle = AssetBundle::LoadFromMemory(SmallBundle());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadAsset<Gs::TextAsset>("Art"), nullptr) << "no TextAsset decoder for fakeart";
  // The asset exists and decodes as text, but a load must also match the type asked for; otherwise
  // it gives null.
  EXPECT_EQ(bundle->LoadAsset<Gs::AssetBundleManifest>("English"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<Gs::TextAsset>("Nobody"), nullptr);
  EXPECT_TRUE(bundle->LoadAssetWithSubAssets("Art").empty()) << "no decoder at all for the tag";
}

TEST(AssetBundleTest, BadArchivesAreRefusedWithAReason) {
  KeyScope key;
  const std::vector<uint8_t> good = SmallBundle();
  std::vector<uint8_t> scrambled = good;
  BundleScramble::ApplyHead(scrambled);
  std::vector<uint8_t> noIndex;
  {
    AssetBundleWriter w("x/x.ab");
    noIndex = w.Finish().value();
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The first two are no archive at all. The others are a good bundle with one thing wrong: its
  // head still XORed, its second half gone, or just its final byte missing.
  std::vector<Case> cases = {
      {"empty", {}},
      {"garbage", Bytes(700, 3)},
      {"still scrambled", scrambled},
      {"first half", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"last byte cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Every truncation fails cleanly, never crashes.
  for (size_t n = 0; n < good.size(); n += 7) {
    // Steps of 7 keep the run short and still cut the archive in many different places. n stays
    // below the full size, so each piece is incomplete; the error argument is left out, as a
    // caller may do.
    EXPECT_EQ(AssetBundle::LoadFromMemory(std::span(good.data(), n)), nullptr) << n;
  }
  // Archives whose index is wrong.
  const std::vector<std::pair<std::string, std::string>> badIndexes = {
      {"names a missing file", R"({"format":1,"name":"a/a.ab","assets":[{"name":"x","type":"text","file":"gone.txt"}]})"},
      {"unknown format", R"({"format":2,"name":"a/a.ab","assets":[]})"},
      {"empty asset name", R"({"format":1,"name":"a/a.ab","assets":[{"name":"","type":"text","file":"f.txt"}]})"},
      {"asset twice", R"({"format":1,"name":"a/a.ab","assets":[{"name":"x","type":"text","file":"f.txt"},{"name":"x","type":"text","file":"f.txt"}]})"},
      {"not JSON", "{\"format\":1,"},
      {"not an object", "[]"},
  };
  for (const auto& [what, index] : badIndexes) {
    std::string error;
    // f.txt is really in the archive, so the index alone can be the cause of a refusal. The first
    // case fails because it names gone.txt instead.
    EXPECT_EQ(AssetBundle::LoadFromMemory(ZipOf({{"bundle.json", index}, {"f.txt", "x"}}), &error), nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  EXPECT_EQ(AssetBundle::LoadFromMemory(ZipOf({{"f.txt", "x"}})), nullptr) << "no index";
  EXPECT_NE(AssetBundle::LoadFromMemory(ZipOf({{"bundle.json", R"({"format":1,"name":"a/a.ab","assets":[{"name":"x","type":"text","file":"f.txt"}]})"},
                                               {"f.txt", "x"}})),
            nullptr)
      << "the hand-made archive itself is fine";
}

// A counting decoder for a type of the test's own.
struct FakeArt {
  std::string name;
  std::string payload;
  // Set by the unload function registered below, so a test that still holds the object can see
  // whether Unload reached it.
  bool emptied = false;
};

TEST(AssetBundleTest, DecodersSubAssetsAndUnload) {
  // Created first, so that it is already listening when the failed decode near the end logs its
  // warning.
  GsTest::LogCapture log;
  int decodes = 0;
  // Ties the tag "fakeart" and the type FakeArt to two functions: one makes the object from the
  // stored data, the other empties it on Unload(true). The first captures decodes by reference, so
  // it must be unregistered before this test returns.
  Gs::AssetDecoders::Register<FakeArt>(
      "fakeart",
      [&](const Gs::AssetData& data) {
        ++decodes;
        // Art has this companion and Bare, further down, does not. The exception's text must turn
        // up in the logged warning and must not reach the caller of LoadAsset.
        if (!data.Companion("art.png")) throw std::runtime_error("page missing");
        return std::make_shared<FakeArt>(FakeArt{data.name, std::string(data.Text()), false});
      },
      [](FakeArt& art) { art.emptied = true; });
  // Sub-assets have a registration of their own, apart from the decoder above. This one lists the
  // main asset first under its own name, then the extra piece, and each entry records the type it
  // holds.
  Gs::AssetDecoders::RegisterSubAssets("fakeart", [](const Gs::AssetData& data) {
    std::vector<Gs::LoadedAsset> subs;
    subs.push_back({data.name, typeid(FakeArt), std::make_shared<FakeArt>(FakeArt{data.name, "main", false})});
    subs.push_back({"piece", typeid(FakeArt), std::make_shared<FakeArt>(FakeArt{"piece", "sub", false})});
    return subs;
  });

  auto bundle = AssetBundle::LoadFromMemory(SmallBundle());
  ASSERT_NE(bundle, nullptr);
  auto art = bundle->LoadAsset<FakeArt>("Art");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->payload, "{}");
  // One load, one decode: opening the bundle has not decoded the asset by itself.
  EXPECT_EQ(decodes, 1);
  auto subs = bundle->LoadAssetWithSubAssets("Art");
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1].name, "piece");
  EXPECT_NE(subs[1].As<FakeArt>(), nullptr);
  // As compares the type asked for with the recorded one and gives null on a mismatch, where a
  // blind cast would hand out a wrong pointer.
  EXPECT_EQ(subs[1].As<Gs::TextAsset>(), nullptr);

  auto text = bundle->LoadAsset<Gs::TextAsset>("English");
  bundle->Unload(false);
  EXPECT_FALSE(art->emptied) << "objects stay when only the bundle goes";
  EXPECT_FALSE(text->IsUnloaded());
  EXPECT_EQ(bundle->LoadAsset<FakeArt>("Art"), nullptr) << "nothing loads after Unload";

  auto again = AssetBundle::LoadFromMemory(SmallBundle());
  auto art2 = again->LoadAsset<FakeArt>("Art");
  auto text2 = again->LoadAsset<Gs::TextAsset>("English");
  // With true, Unload also reaches the objects already handed out. art2 and text2 are still valid
  // pointers because the test shares ownership, but what they hold is gone.
  again->Unload(true);
  EXPECT_TRUE(art2->emptied);
  EXPECT_TRUE(text2->IsUnloaded());
  EXPECT_TRUE(text2->text().empty());

  // A decoder that refuses its bytes gives none and a warning naming the asset.
  AssetBundleWriter w("b/b.ab");
  ASSERT_TRUE(w.AddAsset(AssetBundleWriter::MakeAsset("Bare", "fakeart", "bare.json", "{}")));
  auto bare = AssetBundle::LoadFromMemory(w.Finish().value());
  EXPECT_EQ(bare->LoadAsset<FakeArt>("Bare"), nullptr);
  EXPECT_TRUE(log.Contains("asset \"Bare\" (fakeart) could not be decoded: page missing"));

  // The registry outlives the test, so both registrations are taken back, or later tests would
  // find a decoder for this tag.
  Gs::AssetDecoders::UnregisterSubAssets("fakeart");
  Gs::AssetDecoders::Unregister<FakeArt>("fakeart");
  EXPECT_FALSE(Gs::AssetDecoders::CanDecode<FakeArt>("fakeart"));
}

TEST(AssetBundleManifestTest, AllDependenciesComeDeepestFirstOnce) {
  // The graph has the awkward shapes on purpose: d is reached through both b and c, e points back
  // to a, and f names itself. Parse accepts such cycles; it is the packer, tested below, that
  // refuses them.
  auto m = Gs::AssetBundleManifest::Parse(R"({"bundles":[
    {"name":"a/a.ab","dependencies":["b/b.ab","c/c.ab"]},
    {"name":"b/b.ab","dependencies":["d/d.ab"]},
    {"name":"c/c.ab","dependencies":["d/d.ab","e/e.ab"]},
    {"name":"d/d.ab"},
    {"name":"e/e.ab","dependencies":["a/a.ab"]},
    {"name":"f/f.ab","dependencies":["f/f.ab"]}]})");
  ASSERT_NE(m, nullptr);
  // From a the walk enters b, which needs d, so d and then b come out. Next is c: d is already
  // listed, e leads back to the start and comes out, then c. A bundle thus follows what it needs,
  // except where a cycle makes that impossible.
  EXPECT_EQ(m->GetAllDependencies("a/a.ab"), (std::vector<std::string>{"d/d.ab", "b/b.ab", "e/e.ab", "c/c.ab"}));
  EXPECT_EQ(m->GetDirectDependencies("c/c.ab"), (std::vector<std::string>{"d/d.ab", "e/e.ab"}));
  EXPECT_EQ(m->GetAllDependencies("f/f.ab"), std::vector<std::string>{}) << "a bundle never depends on itself";
  // An unknown name gives an empty list, the same answer as for a bundle without dependencies.
  EXPECT_EQ(m->GetAllDependencies("nobody/x.ab"), std::vector<std::string>{});
  auto back = Gs::AssetBundleManifest::Parse(m->ToJson());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAllAssetBundles(), m->GetAllAssetBundles());

  // Refused in turn: a name climbing out of the folder, an absolute path, a dependency that is not
  // in the list, a name given twice, an object where the list belongs, and broken JSON.
  for (const char* bad : {R"({"bundles":[{"name":"../x.ab"}]})", R"({"bundles":[{"name":"/etc/x.ab"}]})",
                          R"({"bundles":[{"name":"a/a.ab","dependencies":["z/z.ab"]}]})",
                          R"({"bundles":[{"name":"a/a.ab"},{"name":"a/a.ab"}]})", R"({"bundles":{}})", "[1,2"}) {
    std::string error;
    EXPECT_EQ(Gs::AssetBundleManifest::Parse(bad, &error), nullptr) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(BundlePackerTest, PacksBundlesManifestAndAtlases) {
  KeyScope key;
  PackFixture f("packer");
  // Bundle returns the new entry's index in the list, through which assets are added to it
  // afterwards.
  size_t atlas = f.Bundle("spriteatlas/spriteatlas.ab");
  f.File("atlas/main.png", "PNGDATA");
  // The entry carries no name, yet the asset is found below as GameMainAtlas.
  f.list["bundles"][atlas]["assets"].push_back({{"type", "spriteatlas"}, {"file", "atlas/GameMainAtlas.atlas.json"}});
  f.File("atlas/GameMainAtlas.atlas.json",
         R"({"name":"GameMainAtlas","pages":[{"file":"main.png","width":64,"height":32,
             "sprites":[{"name":"hero","x":0,"y":0,"w":16,"h":16,"pivotX":0.5,"pivotY":0,"border":[0,0,0,0]}]}]})");
  size_t ui = f.Bundle("uitemplate/uitemplate.ab", {"spriteatlas/spriteatlas.ab"});
  f.Asset(ui, "HomeView", "uitemplate", "ui/HomeView.json", R"({"name":"HomeView"})");
  // The last argument marks the bundle as remote, which sends its file to another folder and keeps
  // it out of the local manifest.
  size_t far = f.Bundle("remote/far.ab", {}, true);
  f.Asset(far, "Far", "text", "far.txt", "far away");
  auto result = f.Pack();
  ASSERT_TRUE(result.ok) << result.error;

  // The manifest is plain; it lists the local bundles with their direct dependencies.
  auto manifestBundle = AssetBundle::LoadFromFile(f.out / "ab_local");
  ASSERT_NE(manifestBundle, nullptr);
  auto manifest = manifestBundle->LoadAsset<Gs::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"spriteatlas/spriteatlas.ab", "uitemplate/uitemplate.ab"}));
  EXPECT_EQ(manifest->GetDirectDependencies("uitemplate/uitemplate.ab"), (std::vector<std::string>{"spriteatlas/spriteatlas.ab"}));

  // Bundles are scrambled: read as they are they do not open, descrambled they do.
  std::vector<uint8_t> raw = PackFixture::Read(f.out / "spriteatlas/spriteatlas.ab");
  EXPECT_EQ(AssetBundle::LoadFromMemory(raw), nullptr);
  // XOR undoes itself, so the call that scrambles also descrambles, provided the key is still the
  // one used for packing.
  BundleScramble::ApplyHead(raw);
  auto atlasBundle = AssetBundle::LoadFromMemory(raw);
  ASSERT_NE(atlasBundle, nullptr);
  const Gs::AssetData* atlasAsset = atlasBundle->FindAsset("GameMainAtlas");
  ASSERT_NE(atlasAsset, nullptr);
  auto desc = nlohmann::json::parse(atlasAsset->Text());
  // The source named the page "main.png", relative to the atlas file. The packer rewrites it to
  // "atlas/main.png" and stores the companion under that same name, so the description leads
  // straight to its page.
  EXPECT_EQ(desc["pages"][0]["file"], "atlas/main.png");
  ASSERT_NE(atlasAsset->Companion("atlas/main.png"), nullptr);
  EXPECT_EQ(atlasAsset->Companion("atlas/main.png")->bytes, (std::vector<uint8_t>{'P', 'N', 'G', 'D', 'A', 'T', 'A'}));

  EXPECT_TRUE(std::filesystem::exists(f.remote / "remote/far.ab"));
  EXPECT_FALSE(std::filesystem::exists(f.out / "remote/far.ab"));
  auto catalog = nlohmann::json::parse(PackFixture::Read(f.out / "catalog.json"));
  // Two local bundles and the remote one: the catalog covers all three, while the manifest above
  // lists only the local two.
  EXPECT_EQ(catalog["bundles"].size(), 3u);
}

TEST(BundlePackerTest, RefusesBadSourcesAndWritesNothing) {
  struct Case {
    const char* what;
    // Puts one fault into an otherwise empty pack, so the error can only come from that fault.
    std::function<void(PackFixture&)> build;
    const char* errorPart;
  };
  const Case cases[] = {
      {"missing file",
       [](PackFixture& f) { f.list["bundles"][f.Bundle("a/a.ab")]["assets"].push_back({{"type", "text"}, {"file", "none.txt"}}); },
       "cannot read"},
      {"unknown dependency", [](PackFixture& f) { f.Bundle("a/a.ab", {"b/b.ab"}); }, "unknown bundle b/b.ab"},
      {"cycle",
       [](PackFixture& f) {
         // a names b before b is in the list. That is fine at this point, since dependencies are
         // looked at only when Pack runs.
         f.Bundle("a/a.ab", {"b/b.ab"});
         f.Bundle("b/b.ab", {"a/a.ab"});
       },
       "cycle"},
      {"bad name", [](PackFixture& f) { f.Bundle("plain.ab"); }, "group/cell.ab"},
      {"escaping path",
       [](PackFixture& f) { f.list["bundles"][f.Bundle("a/a.ab")]["assets"].push_back({{"type", "text"}, {"file", "../x.txt"}}); },
       "not a path inside"},
      {"local needs remote",
       [](PackFixture& f) {
         f.Bundle("a/a.ab", {"r/r.ab"});
         f.Bundle("r/r.ab", {}, true);
       },
       "remote"},
      {"sprite off its page",
       [](PackFixture& f) {
         f.File("p.png", "x");
         // The sprite starts at x 4 and is 8 wide, so it ends at 12 on a page 8 wide. Its height
         // fits exactly, which leaves the width as the one thing wrong.
         f.File("A.atlas.json", R"({"name":"A","pages":[{"file":"p.png","width":8,"height":8,"sprites":[{"name":"s","x":4,"y":0,"w":8,"h":8}]}]})");
         f.list["bundles"][f.Bundle("a/a.ab")]["assets"].push_back({{"type", "spriteatlas"}, {"file", "A.atlas.json"}});
       },
       "outside its page"},
  };
  for (const Case& c : cases) {
    PackFixture f("packer_bad");
    c.build(f);
    auto result = f.Pack();
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << c.what << ": " << result.error;
    // Not even the output folder may appear, so a refused pack can't leave half a set of bundles
    // behind.
    EXPECT_FALSE(std::filesystem::exists(f.out)) << c.what;
  }
}

}  // namespace

namespace {

// Preparers run once per companion file of their type, on several threads,
// and what they return lives exactly as long as the bundle's content.
TEST(BundlePrepareTest, RunsEveryCompanionOnceAndKeepsTheResultsUntilUnload) {
  // Preparers run on several threads at once, so the count is atomic and the two vectors below are
  // guarded by the mutex.
  std::atomic<int> calls{0};
  std::mutex seenMutex;
  std::vector<std::string> seen;
  // Weak pointers let the test watch the results without keeping them alive; shared ones would
  // never expire here.
  std::vector<std::weak_ptr<void>> made;
  Gs::AssetDecoders::RegisterPreparer("prepared-test", [&](const Gs::AssetData& data, const Gs::AssetFile& file) {
    ++calls;
    auto result = std::make_shared<std::string>(data.name + "/" + file.name);
    std::lock_guard lock(seenMutex);
    seen.push_back(*result);
    made.push_back(result);
    return std::static_pointer_cast<void>(result);
  });

  AssetBundleWriter writer("test/prepare.ab");
  for (int a = 0; a < 3; ++a) {
    Gs::AssetData data = AssetBundleWriter::MakeAsset("asset" + std::to_string(a), "prepared-test",
                                                      "asset" + std::to_string(a) + ".json", "{}");
    // Asset a gets a + 1 companions, so the assets differ in how many pages they bring. The
    // asset's own JSON file is not a companion and is not prepared.
    for (int f = 0; f < a + 1; ++f) {
      data.files.push_back({"page" + std::to_string(a) + "_" + std::to_string(f) + ".bin", std::vector<uint8_t>(64, 7)});
    }
    ASSERT_TRUE(writer.AddAsset(std::move(data)));
  }
  ASSERT_TRUE(writer.AddAsset(AssetBundleWriter::MakeAsset("plain", "text", "plain.txt", "x")));
  auto bytes = writer.Finish();
  ASSERT_TRUE(bytes);
  auto bundle = AssetBundle::LoadFromMemory(*bytes);
  ASSERT_TRUE(bundle);

  EXPECT_EQ(bundle->Prepare(4), 6);
  EXPECT_EQ(calls.load(), 6);  // 1 + 2 + 3 pages; the text asset has no preparer
  // The threads finish in no fixed order, so the names are sorted before they are compared. No
  // lock is needed now that Prepare has returned.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen.front(), "asset0/page0_0.bin");
  EXPECT_EQ(seen.back(), "asset2/page2_2.bin");
  for (const auto& w : made) EXPECT_FALSE(w.expired());
  // False spares objects that were loaded, but prepared results belong to the bundle's content and
  // go either way.
  bundle->Unload(false);
  for (const auto& w : made) EXPECT_TRUE(w.expired());
  EXPECT_EQ(bundle->Prepare(4), 0);  // nothing left to prepare
  // The preparer refers to this test's local variables, so it must not stay registered after they
  // are gone.
  Gs::AssetDecoders::UnregisterPreparer("prepared-test");
}

}  // namespace
