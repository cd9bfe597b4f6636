// The localization providers: which sets each reads for a culture and in
// what order values override, bad sources and bad arguments, the handles
// kept until Dispose, and the localized image loaded by address.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addressables/Addressables.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/core/Exceptions.h"
#include "helper/asset/AssetManager.h"
#include "mvvm/localization/Localization.h"
#include "mvvm/localization/XmlDocumentParser.h"
#include "tests/addressables/PackFixture.h"
#include "tests/framework/LogCapture.h"
#include "ui_adapter/localization/LocalizationSourceDataProvider.h"
#include "ui_adapter/localization/VoAddressableLocalizationSourceDataProvider.h"
#include "ui_adapter/localization/VoLocalizedImageInAddressable.h"

namespace {

namespace AA = Gs::AddressableAssets;
using GapstrideTest::PackFixture;
using GapstrideTest::StepUntil;
using Mvvm::CultureInfo;
using Mvvm::LocalizedData;
using UIAdapter::LocalizationSourceDataProvider;
using UIAdapter::LocalizationTextAssetProvider;
using UIAdapter::VoAddressableLocalizationSourceDataProvider;
using UIAdapter::VoXmlAddressableDataProvider;
using VoGameFramework::Core::ArgumentException;
using LoadResult = std::shared_ptr<Mvvm::IProgressResult<float, LocalizedData>>;

// Entries are pasted in without XML escaping, so keys and values passed to these two helpers must
// not hold markup characters unless the markup is wanted.
std::string Xml(const std::string& entries) { return "<resources>" + entries + "</resources>"; }
std::string Entry(const std::string& key, const std::string& value) {
  return "<string name=\"" + key + "\">" + value + "</string>";
}

// The text values of a dictionary, for comparing.
std::map<std::string, std::string> Texts(const LocalizedData& data) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : data) {
    // The pointer form of any_cast gives null for another type instead of throwing. A value that
    // is not a string then shows up in the compared map as "<not text>" and the mismatch is
    // readable.
    const auto* text = std::any_cast<std::string>(&value);
    out[key] = text ? *text : "<not text>";
  }
  return out;
}

// The parameter an argument error names, or "" when the call does not throw one.
template <class F>
std::string RefusedParam(F&& construct) {
  // An exception of another type is not caught here; it goes on to the test and fails it. ""
  // therefore means that the constructor or call returned normally.
  try {
    construct();
  } catch (const ArgumentException& e) {
    return e.ParamName();
  }
  return "";
}

// Shared pack for the provider tests. It holds the same few keys in several sets with different
// values, so the value that comes out tells which set was applied last. Members are destroyed in
// reverse order, so the engine goes while the pack and the log capture still exist.
class ProvidersTest : public ::testing::Test {
 protected:
  ProvidersTest() : pack("uiadapter_loc") {}
  void SetUp() override {
    // Bundles read through the asset manager.
    size_t def = pack.Bundle("localization/default.ab");
    // "shop" is also in "extra" and in the French set, "score" is missing from French, and "only"
    // exists here alone. These differences make the override order and the fallback to default
    // visible.
    pack.Asset(def, "ui", "localization", "bundles/default/ui.json",
               R"({"shop":"Shop","score":"Score","only":"default"})");
    pack.Asset(def, "extra", "localization", "bundles/default/extra.json", R"({"shop":"Shop2","extra":"x"})");
    // Two sources that are valid JSON but no dictionary of texts: the root of one is an array, the
    // value in the other is a number.
    pack.Asset(def, "notobject", "localization", "bundles/default/notobject.json", R"(["shop"])");
    pack.Asset(def, "notext", "localization", "bundles/default/notext.json", R"({"shop":3})");
    pack.Asset(def, "uitext", "xml", "bundles/default/uitext.xml",
               Xml(Entry("shop", "Shop") + Entry("score", "Score")));
    pack.Asset(def, "broken", "xml", "bundles/default/broken.xml", "<resources><string name=\"x\">");
    size_t fr = pack.Bundle("localization/fr.ab");
    // There is no French "extra", "broken" or "notext"; a French load that asks for one of them
    // meets a miss in this bundle.
    pack.Asset(fr, "ui", "localization", "bundles/fr/ui.json", R"({"shop":"Boutique"})");
    pack.Asset(fr, "uitext", "xml", "bundles/fr/uitext.xml", Xml(Entry("shop", "Boutique")));

    // Addressable sources, one folder per set.
    size_t loc = pack.Bundle("loc/loc.ab");
    struct Source {
      const char* set;
      const char* name;
      const char* json;
    };
    // For culture fr-FR, "shop" is in three sets, "score" in two, "only" and "menu" in default
    // alone. The two "bad" sources do not decode: one is cut-off JSON, the other an array.
    for (Source s : {Source{"default", "ui", R"({"shop":"Shop","score":"Score","only":"default"})"},
                     Source{"default", "menu", R"({"menu":"Menu"})"},
                     Source{"fr", "ui", R"({"shop":"Boutique","score":"Points"})"},
                     Source{"fr-FR", "ui", R"({"shop":"Boutique FR"})"}, Source{"fr", "bad", "{oops"},
                     Source{"en", "bad", "[]"}}) {
      const std::string address = std::string("loc/") + s.set + "/" + s.name;
      // The sets share one bundle, so the set is part of the asset name: set "fr" and name "ui"
      // give the address "loc/fr/ui" and the asset "ui_fr". With the bare name the three "ui"
      // assets would collide.
      const std::string asset = std::string(s.name) + "_" + s.set;
      pack.Asset(loc, asset, "localization", address + ".asset", s.json);
      // The last argument gives the sources a common key, "loc", beside their own addresses. The
      // tests load by either one.
      pack.Addressable(address, "loc/loc.ab", asset, {"loc"});
    }
    struct Text {
      const char* file;
      const char* asset;
      const char* type;
      std::string body;
    };
    // Here the address is the file name with its extension. "ui.XML" is the one source of
    // "Boutique FR", so a case-sensitive extension check would show in the result, and notes.txt
    // holds well-formed XML so that its content is no reason to skip it.
    for (const Text& t :
         {Text{"xml/default/ui.xml", "xml_default", "xml", Xml(Entry("shop", "Shop") + Entry("score", "Score"))},
          Text{"xml/fr/ui.xml", "xml_fr", "xml", Xml(Entry("shop", "Boutique") + Entry("score", "Points"))},
          Text{"xml/fr-FR/ui.XML", "xml_frFR", "xml", Xml(Entry("shop", "Boutique FR"))},
          Text{"xml/fr/broken.xml", "xml_broken", "xml", "<resources>"},
          Text{"xml/fr/notes.txt", "xml_notes", "text", Xml(Entry("shop", "not read"))}}) {
      pack.Asset(loc, t.asset, t.type, t.file, t.body);
      pack.Addressable(std::string(t.file), "loc/loc.ab", t.asset, {"locxml"});
    }
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a pack that
    // was not written.
    ASSERT_TRUE(pack.Pack().ok);
  }

  void LoadBundles(std::initializer_list<const char*> sets) {
    // The count starts at the full number of sets before the first request, so a callback that
    // runs at once cannot bring it to zero early. The callbacks ignore the name they get: this
    // waits for completions and does not check success.
    int pending = static_cast<int>(sets.size());
    for (const char* set : sets) {
      VoGameFrameworkHelper::AssetManager::Instance()->LoadAssetBundle("localization", set,
                                                                       [&](const std::string&) { --pending; });
    }
    ASSERT_TRUE(StepUntil(engine, [&] { return pending == 0; }));
  }
  // Steps the engine until the load is finished and takes its dictionary. EXPECT is used because
  // gtest's ASSERT macros need a function returning void. Loads that are meant to fail must not go
  // through here, since an exception in the result counts as a test failure.
  LocalizedData Wait(const LoadResult& result) {
    EXPECT_TRUE(StepUntil(engine, [&] { return result->IsDone(); }));
    EXPECT_EQ(result->Exception(), nullptr) << result->ExceptionMessage();
    return result->Result();
  }

  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
};

// ---- bundles ----

TEST_F(ProvidersTest, BundleSourcesReadDefaultThenTheListedLanguage) {
  // This provider reads from bundles that are already loaded, which is why its result can be
  // complete without an engine step.
  LoadBundles({"default", "fr"});
  LocalizationSourceDataProvider provider({"ui", "extra"});
  EXPECT_EQ(provider.LocalCountry, std::vector<std::string>{"en"});
  // Only "en" listed: French reads the default set alone, the later object winning.
  auto onlyDefault = provider.Load(CultureInfo("fr-FR"));
  ASSERT_TRUE(onlyDefault->IsDone()) << "complete when Load returns";
  EXPECT_EQ(
      Texts(onlyDefault->Result()),
      (std::map<std::string, std::string>{{"shop", "Shop2"}, {"score", "Score"}, {"only", "default"}, {"extra", "x"}}));

  // The list holds language codes: "fr" is enough for the culture fr-FR to read the French bundle.
  provider.LocalCountry.push_back("fr");
  // Cleared so that the error count below covers the French load alone.
  log.Clear();
  auto french = provider.Load(CultureInfo("fr-FR"));
  ASSERT_TRUE(french->IsDone());
  // "shop" is written as Shop by default "ui", as Shop2 by default "extra", and last as Boutique
  // by French "ui". Going name by name, default "extra" would follow French "ui" and leave Shop2,
  // so the default sources have to be merged before the French ones.
  EXPECT_EQ(Texts(french->Result()),
            (std::map<std::string, std::string>{
                {"shop", "Boutique"}, {"score", "Score"}, {"only", "default"}, {"extra", "x"}}));
  EXPECT_EQ(log.Errors().size(), 1u) << "fr.ab has no \"extra\"; the bundle layer says so";

  // "en" never reads a language set, even when listed.
  provider.LocalCountry.push_back("en");
  EXPECT_EQ(Texts(provider.Load(CultureInfo("en"))->Result()).at("shop"), "Shop2");
}

TEST_F(ProvidersTest, BundleSourcesFoundNowhereGiveAnEmptyDictionary) {
  // French is not in the provider's list here, so culture "fr" looks in the default bundle alone
  // and the French bundle need not be loaded.
  LoadBundles({"default"});
  // Refused sources count as not found.
  for (std::vector<std::string> names : {std::vector<std::string>{"nothing"},
                                         std::vector<std::string>{"notobject", "notext"}, std::vector<std::string>{}}) {
    log.Clear();
    // The provider is a temporary and is gone after this statement. The result was completed
    // inside Load and stays readable without it.
    auto result = LocalizationSourceDataProvider(names).Load(CultureInfo("fr"));
    ASSERT_TRUE(result->IsDone());
    // Finding nothing is reported by a log line and an empty dictionary, not by a failed result;
    // code that waits on the load must not expect an exception.
    EXPECT_EQ(result->Exception(), nullptr);
    EXPECT_TRUE(result->Result().empty());
    EXPECT_TRUE(log.Has("LocalizationSourceDataProvider err"));
  }
}

TEST_F(ProvidersTest, BundleTextsParseEachAndSkipTheBrokenOne) {
  LoadBundles({"default", "fr"});
  // An empty list is refused by this constructor, while LocalizationSourceDataProvider accepts one
  // and then finds nothing.
  EXPECT_EQ(RefusedParam([] { LocalizationTextAssetProvider({}); }), "arr");
  LocalizationTextAssetProvider provider({"broken", "uitext"});
  // Assignment replaces the list, so the initial "en" is gone. Culture fr-CA still reads the "fr"
  // bundle through its language code.
  provider.LocalCountry = {"fr"};
  log.Clear();
  auto result = provider.Load(CultureInfo("fr-CA"));
  ASSERT_TRUE(result->IsDone());
  // "broken" comes first in the list, so these values also show that parsing goes on after a
  // failure. "shop" is from the French text and "score" from the default one.
  EXPECT_EQ(Texts(result->Result()), (std::map<std::string, std::string>{{"shop", "Boutique"}, {"score", "Score"}}));
  auto warnings = log.Messages(Gs::LogType::Warning);
  // The one warning is for the default "broken" text, which exists but does not parse. The absent
  // French "broken" adds no warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("An error occurred when loading localized data from \"broken\".Error:Malformed "))
      << warnings[0];

  // A parser of the caller's own gets each text with the culture.
  struct Recorder : Mvvm::IDocumentParser {
    std::vector<std::string> cultures;
    LocalizedData Parse(std::string_view, const CultureInfo& culture) override {
      cultures.push_back(culture.Name());
      return {{"seen", std::string("yes")}};
    }
  };
  auto recorder = std::make_shared<Recorder>();
  LocalizationTextAssetProvider custom({"uitext"}, recorder);
  custom.LocalCountry = {"fr"};
  EXPECT_EQ(Texts(custom.Load(CultureInfo("fr"))->Result()).at("seen"), "yes");
  // Two calls for one name: the default text and the French text. Both get the culture that was
  // asked for, so a parser cannot tell from it which set a text came from.
  EXPECT_EQ(recorder->cultures, (std::vector<std::string>{"fr", "fr"}));
}

// ---- addressable sources ----

TEST_F(ProvidersTest, AddressableSourcesMergeDefaultCodeAndFullName) {
  // The first list holds keys and the second file names. An empty list of file names means no
  // filter, so "menu" and "bad" are read as well as "ui".
  VoAddressableLocalizationSourceDataProvider provider(std::vector<std::string>{"loc"}, std::vector<std::string>{});
  log.Clear();
  LocalizedData french = Wait(provider.Load(CultureInfo("fr-FR")));
  // Sets are merged from general to specific: "shop" goes Shop, Boutique, Boutique FR; "score"
  // goes Score, Points and has no fr-FR value; "only" and "menu" stay as the default set gave
  // them.
  EXPECT_EQ(Texts(french), (std::map<std::string, std::string>{
                               {"shop", "Boutique FR"}, {"score", "Points"}, {"only", "default"}, {"menu", "Menu"}}));
  auto warnings = log.Messages(Gs::LogType::Warning);
  EXPECT_TRUE(
      log.Has("An error occurred when loading localized data from \"loc/fr/bad\".Error:"
              "cannot load the asset bad_fr of loc/loc.ab"))
      << "the broken French source is skipped";

  // "en": the full name is the code, so two sets are read; the broken "en" source is met once.
  log.Clear();
  LocalizedData english = Wait(provider.Load(CultureInfo("en")));
  EXPECT_EQ(Texts(english).at("shop"), "Shop");
  int skipped = 0;
  // Counting by prefix keeps warnings from other layers out of the sum. A count of 2 would mean
  // that the "en" set was read once for the code and again for the full name.
  for (const std::string& w : log.Messages(Gs::LogType::Warning))
    skipped += w.starts_with("An error occurred when loading");
  EXPECT_EQ(skipped, 1);

  // File names filter by the address's last segment.
  VoAddressableLocalizationSourceDataProvider onlyUi(std::vector<std::string>{"loc"}, std::vector<std::string>{"ui"});
  LocalizedData filtered = Wait(onlyUi.Load(CultureInfo("fr")));
  EXPECT_EQ(Texts(filtered),
            (std::map<std::string, std::string>{{"shop", "Boutique"}, {"score", "Points"}, {"only", "default"}}));
}

TEST_F(ProvidersTest, AddressesStandForTheirSiblingSets) {
  // The constructor with one list takes addresses in place of shared keys. One address in the
  // default set is enough; the addresses for the culture are derived from it by AddAddress.
  VoAddressableLocalizationSourceDataProvider provider(std::vector<std::string>{"loc/default/ui"});
  EXPECT_EQ(Texts(Wait(provider.Load(CultureInfo("fr-FR")))),
            (std::map<std::string, std::string>{{"shop", "Boutique FR"}, {"score", "Points"}, {"only", "default"}}));

  struct Case {
    const char* address;
    const char* culture;
    std::vector<std::string> keys;
  };
  // The given address comes first, then one for the language code, then one for the full name if
  // that differs. Each "/default/" inside the path is replaced, so "a/default/b/default/ui" gives
  // "a/de/b/de/ui". A leading "default/" has no slash before it and is left alone, and "/ui" has
  // nothing to replace; both are simply added twice.
  for (const Case& c : {Case{"loc/default/ui", "fr-FR", {"loc/default/ui", "loc/fr/ui", "loc/fr-FR/ui"}},
                        Case{"loc/default/ui", "fr", {"loc/default/ui", "loc/fr/ui"}},
                        Case{"a/default/b/default/ui", "de", {"a/default/b/default/ui", "a/de/b/de/ui"}},
                        Case{"default/ui", "fr", {"default/ui", "default/ui"}}, Case{"/ui", "fr", {"/ui", "/ui"}}}) {
    std::vector<std::string> keys;
    VoAddressableLocalizationSourceDataProvider::AddAddress(keys, c.address, CultureInfo(c.culture));
    EXPECT_EQ(keys, c.keys) << c.address << " " << c.culture;
  }
  std::vector<std::string> keys;
  // "ui" has no slash at all and is refused. "/ui" above passes, because its folder is merely
  // empty.
  EXPECT_EQ(
      RefusedParam([&] { VoAddressableLocalizationSourceDataProvider::AddAddress(keys, "ui", CultureInfo("fr")); }),
      "address");
  // An address without a folder fails the load.
  VoAddressableLocalizationSourceDataProvider noFolder(std::vector<std::string>{"loc/default/ui", "ui"});
  log.Clear();
  auto failed = noFolder.Load(CultureInfo("fr"));
  ASSERT_TRUE(failed->IsDone());
  EXPECT_NE(failed->Exception(), nullptr);
  EXPECT_TRUE(log.Has("An error occurred when loading localized data.Error:" + failed->ExceptionMessage()));
}

TEST_F(ProvidersTest, AddressableArgumentsAndQueryFailures) {
  using Strings = VoAddressableLocalizationSourceDataProvider::Strings;
  // A list that is absent is refused, while an empty one is valid, as the other tests use it for
  // the file names. The error names the parameter at fault, and that name differs between the
  // constructors.
  EXPECT_EQ(RefusedParam([] { VoAddressableLocalizationSourceDataProvider(std::nullopt, std::vector<std::string>{}); }),
            "keys");
  EXPECT_EQ(
      RefusedParam([] { VoAddressableLocalizationSourceDataProvider(std::vector<std::string>{"loc"}, std::nullopt); }),
      "filenames");
  EXPECT_EQ(RefusedParam([] { VoAddressableLocalizationSourceDataProvider(Strings(std::nullopt)); }), "addresses");
  EXPECT_EQ(RefusedParam([] { VoXmlAddressableDataProvider(Strings(std::nullopt)); }), "keys");
  // An explicit null parser is refused, but leaving the argument out is fine, as the next check
  // shows with its "".
  EXPECT_EQ(RefusedParam([] { VoXmlAddressableDataProvider("locxml", nullptr); }), "parser");
  EXPECT_EQ(RefusedParam([] { VoXmlAddressableDataProvider("locxml"); }), "");

  // A key that matches no location fails the load with an exception. This differs from a source
  // that is found but cannot be read.
  VoAddressableLocalizationSourceDataProvider unknown(std::vector<std::string>{"nope"}, std::vector<std::string>{});
  log.Clear();
  auto failed = unknown.Load(CultureInfo("fr"));
  ASSERT_TRUE(StepUntil(engine, [&] { return failed->IsDone(); }));
  EXPECT_NE(failed->ExceptionMessage().find("nope"), std::string::npos);
  EXPECT_TRUE(log.Has("An error occurred when loading localized data.Error:" + failed->ExceptionMessage()));
  // A key of another type finds no source asset either.
  VoAddressableLocalizationSourceDataProvider texts(std::vector<std::string>{"locxml"}, std::vector<std::string>{});
  auto wrongType = texts.Load(CultureInfo("fr"));
  ASSERT_TRUE(StepUntil(engine, [&] { return wrongType->IsDone(); }));
  EXPECT_NE(wrongType->Exception(), nullptr);

  // Builds a location list by hand, so the selection can be checked without a catalog. Key and id
  // vary; the remaining fields are the same for every entry.
  auto locations = [](std::vector<std::pair<std::string, std::string>> keyAndId) {
    VoAddressableLocalizationSourceDataProvider::Locations out;
    for (auto& [key, id] : keyAndId) out.push_back({key, id, "localization", "b", "a", {}});
    return out;
  };
  auto list = locations({{"loc/fr/ui", "Assets/loc/fr/ui.asset"},
                         {"loc/fr/menu", "Assets/loc/fr/menu.asset"},
                         {"loc/fr-FR/ui", "Assets/loc/fr-FR/ui.asset"},
                         {"fr/ui", "fr/ui.asset"}});
  // "fr" must be a whole folder between slashes. "loc/fr/ui" and "loc/fr/menu" match,
  // "loc/fr-FR/ui" does not although it starts alike, and "fr/ui" does not because no slash comes
  // before it: two matches.
  EXPECT_EQ(VoAddressableLocalizationSourceDataProvider::GetResourceLocations(list, "fr", {}).size(), 2u);
  auto onlyUi = VoAddressableLocalizationSourceDataProvider::GetResourceLocations(list, "fr", {"ui"});
  ASSERT_EQ(onlyUi.size(), 1u);
  EXPECT_EQ(onlyUi[0].PrimaryKey, "loc/fr/ui");
  // Set and file name must both match. fr-FR has "ui" but no "menu", and the French "menu" is not
  // taken in its place.
  EXPECT_EQ(VoAddressableLocalizationSourceDataProvider::GetResourceLocations(list, "fr-FR", {"menu"}).size(), 0u);
}

TEST_F(ProvidersTest, SourcesStayLoadedUntilDisposeReleasesThemOnce) {
  VoAddressableLocalizationSourceDataProvider provider(std::vector<std::string>{"loc"}, std::vector<std::string>{"ui"});
  ASSERT_EQ(Texts(Wait(provider.Load(CultureInfo("fr")))).at("shop"), "Boutique");
  // With the bundle file gone, only the loaded bundle can answer.
  std::filesystem::remove(pack.out / "loc/loc.ab");
  ASSERT_EQ(Texts(Wait(provider.Load(CultureInfo("fr")))).at("shop"), "Boutique") << "the sources are still held";
  // The first Dispose gives up the handles that kept the bundle loaded. The second must find
  // nothing left to release.
  provider.Dispose();
  provider.Dispose();
  log.Clear();
  // Wait also checks that this result carries no exception: sources that were located but cannot
  // be loaded leave an empty dictionary.
  EXPECT_TRUE(Wait(provider.Load(CultureInfo("fr"))).empty()) << "released: the bundle must be read again";
  // Two sources are tried for "fr" with the filter "ui": loc/default/ui and loc/fr/ui.
  EXPECT_EQ(log.Messages(Gs::LogType::Warning).size(), 2u) << "each source skipped with a warning";
  EXPECT_TRUE(log.Errors().empty());
}

// ---- addressable XML ----

TEST_F(ProvidersTest, AddressableXmlReadsOnlyXmlTextsBySet) {
  VoXmlAddressableDataProvider provider("locxml");
  log.Clear();
  LocalizedData french = Wait(provider.Load(CultureInfo("fr-FR")));
  // Merged in the order default, fr, fr-FR, as with the other addressable provider: "shop" ends
  // with the fr-FR text and "score" with the French one.
  EXPECT_EQ(Texts(french), (std::map<std::string, std::string>{{"shop", "Boutique FR"}, {"score", "Points"}}))
      << "ui.XML counts, notes.txt does not";
  auto warnings = log.Messages(Gs::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  // This provider's warning names the asset, "xml_broken", where the source data provider's names
  // the address. A single warning also means that notes.txt was not tried.
  EXPECT_TRUE(warnings[0].starts_with("An error occurred when loading localized data from \"xml_broken\".Error:"))
      << warnings[0];
  // No set exists for "de". That is no failure: the default texts are used alone, and the broken
  // French text is not touched.
  EXPECT_EQ(Texts(Wait(provider.Load(CultureInfo("de")))),
            (std::map<std::string, std::string>{{"shop", "Shop"}, {"score", "Score"}}));

  VoXmlAddressableDataProvider missing(std::vector<std::string>{"nope"});
  auto failed = missing.Load(CultureInfo("fr"));
  ASSERT_TRUE(StepUntil(engine, [&] { return failed->IsDone(); }));
  EXPECT_NE(failed->Exception(), nullptr);
}

TEST_F(ProvidersTest, ProvidersFeedTheLocalizationService) {
  LoadBundles({"default", "fr"});
  auto service = Mvvm::Localization::Create();
  auto bundles = std::make_shared<LocalizationSourceDataProvider>(std::vector<std::string>{"ui"});
  // Needed for the bundle provider to read French; its list starts with "en" alone.
  bundles->LocalCountry.push_back("fr");
  service->AddDataProvider(bundles);
  service->AddDataProvider(std::make_shared<VoXmlAddressableDataProvider>("locxml"));
  auto loaded = service->SetCultureInfo(CultureInfo("fr-FR"));
  ASSERT_TRUE(StepUntil(engine, [&] { return loaded->IsDone(); }));
  EXPECT_TRUE(loaded->Result());
  // The bundles give Boutique and the XML gives Boutique FR, so the order of AddDataProvider
  // decides. "only" exists just in the bundles, which shows that the later provider adds to the
  // earlier one's texts and does not replace them as a whole.
  EXPECT_EQ(service->GetText("shop"), "Boutique FR") << "the later provider wins";
  EXPECT_EQ(service->GetText("only"), "default");
}

// ---- the localized image ----

class LocalizedImageTest : public ::testing::Test {
 protected:
  LocalizedImageTest() : pack("uiadapter_img") {}
  void SetUp() override {
    // The stored text becomes the sprite's name, so the tests can tell sprites apart by name
    // without real image data.
    Gs::AssetDecoders::Register<Gs::Sprite>("sprite", [](const Gs::AssetData& stored) {
      auto sprite = std::make_shared<Gs::Sprite>();
      sprite->name = std::string(stored.Text());
      return sprite;
    });
    size_t img = pack.Bundle("img/img.ab");
    pack.Asset(img, "flag_fr", "sprite", "img/flag_fr.txt", "flag_fr");
    pack.Asset(img, "flag_de", "sprite", "img/flag_de.txt", "flag_de");
    pack.Addressable("img/flag_fr", "img/img.ab", "flag_fr");
    pack.Addressable("img/flag_de", "img/img.ab", "flag_de");
    ASSERT_TRUE(pack.Pack().ok);
    data = std::make_shared<Data>();
    // The provider goes to the current localization service, the one Set refreshes. It holds no
    // "flag" yet when the component gets its key.
    Mvvm::Localization::Current()->AddDataProvider(data);
    Gs::GameObject* go = Gs::GameObject::Create("Flag");
    image = go->AddComponent<Gs::Image>();
    localized = go->AddComponent<UIAdapter::VoLocalizedImageInAddressable>();
    localized->SetKey("flag");
  }
  // The decoder table is reached through static functions and not through the fixture, so the
  // entry is taken out by hand before the next test registers its own.
  void TearDown() override { Gs::AssetDecoders::Unregister<Gs::Sprite>("sprite"); }

  struct Data : Mvvm::IDataProvider {
    LocalizedData values;
    // Gives a finished result for every culture, so a refresh brings no delay of its own and
    // waiting in these tests comes from loading the image.
    LoadResult Load(const CultureInfo&) override {
      return Mvvm::ProgressResult<float, LocalizedData>::FromResult(values);
    }
  };
  void Set(std::any value) {
    data->values["flag"] = std::move(value);
    // Changing the map is not enough; the refresh makes the service load from the provider again
    // and pass the new value on.
    Mvvm::Localization::Current()->Refresh();
  }
  std::string Shown() const { return image->sprite ? image->sprite->name : "<none>"; }

  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
  std::shared_ptr<Data> data;
  Gs::Image* image = nullptr;
  UIAdapter::VoLocalizedImageInAddressable* localized = nullptr;
};

TEST_F(LocalizedImageTest, SpritesShowAtOnceAndAddressesWhenLoaded) {
  auto own = std::make_shared<Gs::Sprite>();
  own->name = "own";
  Set(own);
  EXPECT_EQ(Shown(), "own");

  // A string value is taken as the address of a sprite, a sprite value is shown directly.
  Set(std::string("img/flag_fr"));
  EXPECT_EQ(Shown(), "own") << "until the load is in";
  ASSERT_TRUE(StepUntil(
      engine, [&] { return Shown() == "flag_fr"; }, 10000));

  // A newer value overtakes a load under way: once a load of the same sprite is in, the image has not moved.
  Set(std::string("img/flag_de"));
  Set(own);
  auto same = AA::Addressables::LoadAssetAsync<Gs::Sprite>("img/flag_de");
  ASSERT_TRUE(StepUntil(
      engine, [&] { return same.IsDone(); }, 10000));
  // A few more frames give a late completion of the overtaken load the chance to do harm before
  // the check.
  engine.StepFrames(3);
  EXPECT_EQ(Shown(), "own");
  // The test's own handle has to be given back, or it would keep the sprite loaded beside the
  // component's.
  AA::Addressables::Release(same);

  // A failed load leaves the image as it is.
  log.Clear();
  // The service accepts the value, since it is a string. The miss comes from the load, is logged
  // as one warning and not as an error.
  Set(std::string("img/missing"));
  ASSERT_TRUE(StepUntil(
      engine, [&] { return !log.Messages(Gs::LogType::Warning).empty(); }, 10000));
  EXPECT_EQ(Shown(), "own");
  EXPECT_EQ(log.Messages(Gs::LogType::Warning).size(), 1u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LocalizedImageTest, OtherValuesAreErrorsNamingTheObject) {
  Set(std::string("img/flag_fr"));
  ASSERT_TRUE(StepUntil(
      engine, [&] { return Shown() == "flag_fr"; }, 10000));
  log.Clear();
  // An int is neither sprite nor address. It is refused when the value arrives, so the error is
  // there without a step, and it names the value's type and the game object so the faulty binding
  // can be found.
  Set(42);
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("int"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("GameObject: Flag"), std::string::npos) << errors[0];
  EXPECT_EQ(Shown(), "flag_fr");
  // Removing the value changes nothing.
  data->values.clear();
  Mvvm::Localization::Current()->Refresh();
  EXPECT_EQ(Shown(), "flag_fr");
}

TEST_F(LocalizedImageTest, TheShownSpriteKeepsItsBundleUntilReplaced) {
  Set(std::string("img/flag_fr"));
  ASSERT_TRUE(StepUntil(
      engine, [&] { return Shown() == "flag_fr"; }, 10000));
  // With the file gone, a second sprite can come only from the bundle still held for the first.
  std::filesystem::remove(pack.out / "img/img.ab");
  // This works only if the component holds the old sprite while the new one loads. Releasing
  // flag_fr first could unload the bundle, and its file can no longer be read.
  Set(std::string("img/flag_de"));
  ASSERT_TRUE(StepUntil(
      engine, [&] { return Shown() == "flag_de"; }, 10000));
  // Replacing both with a sprite of our own gives the bundle back: an address cannot load now.
  auto own = std::make_shared<Gs::Sprite>();
  own->name = "own";
  Set(own);
  log.Clear();
  Set(std::string("img/flag_fr"));
  ASSERT_TRUE(StepUntil(
      engine, [&] { return !log.Messages(Gs::LogType::Warning).empty(); }, 10000));
  EXPECT_EQ(Shown(), "own");
  // The component going with a load under way, and with a sprite held, is clean.
  Set(std::string("img/flag_de"));
  Gs::Object::Destroy(localized->gameObject());
  // Lets the destruction and the end of the load take place while the engine still runs.
  engine.StepFrames(3);
}

}  // namespace
