// The language table chosen by the device's language, the texts' stored
// conventions, and the shipped tables read through the manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/AppPaths.h"
#include "tests/support/ScopedEnv.h"
#include "helper/asset/AssetManager.h"
#include "helper/language/SimpleLanguageManager.h"
#include "tests/addressables/PackFixture.h"
#include "tests/framework/LogCapture.h"

namespace {

using GapstrideTest::PackFixture;
using GapstrideTest::StepUntil;
using Gs::SystemLanguage;
using VoGameFrameworkHelper::AssetManager;
using VoGameFrameworkHelper::SimpleLanguageManager;

using GsTest::ScopedEnv;

// Checks the way from the device's language to a text on screen. Locale names and environment
// variables give a language, the language picks one table in a packed bundle, and the manager
// looks keys up in that table and undoes its stored conventions. The fixture packs the tables,
// loads them through the asset manager and steps the engine until they have arrived. The manager
// picks its table once, so the bundle must be loaded and the language set before it is first asked
// for.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every key the game's screens ask for.
const std::vector<std::string> kGameKeys = {
    "shop",  "heros",    "enableCherry", "disableCherry", "guideTitle", "guidePlay",  "cutTips",    "stickTips",
    "share", "gameover", "score",        "bestScore",     "earn",       "videoTitle", "videoWatch", "videoClose"};

class SimpleLanguageManagerTest : public ::testing::Test {
 protected:
  SimpleLanguageManagerTest() : pack("simplelang") {}
  // The language override is static and would otherwise decide the language for tests that run
  // later.
  void TearDown() override { Gs::Application::SetSystemLanguageOverride(std::nullopt); }

  // A "csv/csv.ab" holding the given tables (name, text), loaded through the asset manager.
  void LoadCsvBundle(const std::vector<std::pair<std::string, std::string>>& tables) {
    // The bundle and asset names set here come back in the loaded table's name: the French table
    // is known as "csv/csv/French".
    size_t csv = pack.Bundle("csv/csv.ab");
    for (const auto& [name, text] : tables) pack.Asset(csv, name, "csv", "text/" + name + ".csv", text);
    ASSERT_TRUE(pack.Pack().ok);
    bool loaded = false;
    // Loading finishes in a callback, not on return, so the engine has to be stepped until the
    // callback has reported this very bundle.
    AssetManager::Instance()->LoadAssetBundle("csv", "csv", [&](const std::string& n) { loaded = n == "csv/csv.ab"; });
    ASSERT_TRUE(StepUntil(engine, [&] { return loaded; }));
  }

  // A manager made now, for the language set now.
  static SimpleLanguageManager* FreshManager() {
    // Asking first avoids creating a manager just to destroy it. The old one is destroyed at once,
    // because a delayed removal could let the next Instance() call return it with its old table.
    if (SimpleLanguageManager::HasInstance())
      Gs::Object::DestroyImmediate(SimpleLanguageManager::Instance()->gameObject());
    return SimpleLanguageManager::Instance();
  }

  // Members are destroyed in reverse order, so the engine ends first, then the pack, and the log
  // capture is there to the last.
  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
};

}  // namespace

TEST(SystemLanguageTest, LocaleNamesMapToLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // For Chinese the script counts before the region: zh-Hans-HK is simplified although zh_HK alone
  // is traditional. Elsewhere the region makes no difference, and neither do letter case, an
  // encoding such as .UTF-8 or a suffix such as @euro.
  for (Case c : {Case{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                 Case{"zh-Hans", SystemLanguage::ChineseSimplified},
                 Case{"zh_SG", SystemLanguage::ChineseSimplified},
                 Case{"zh", SystemLanguage::ChineseSimplified},
                 Case{"zh-Hans-HK", SystemLanguage::ChineseSimplified},
                 Case{"zh_TW.Big5", SystemLanguage::ChineseTraditional},
                 Case{"zh_HK", SystemLanguage::ChineseTraditional},
                 Case{"zh-Hant", SystemLanguage::ChineseTraditional},
                 Case{"fr_FR.UTF-8", SystemLanguage::French},
                 Case{"fr-CA", SystemLanguage::French},
                 Case{"FR", SystemLanguage::French},
                 Case{"de_DE@euro", SystemLanguage::German},
                 Case{"en_GB", SystemLanguage::English},
                 Case{"pt-BR", SystemLanguage::Portuguese},
                 Case{"C", SystemLanguage::Unknown},
                 Case{"POSIX", SystemLanguage::Unknown},
                 Case{"C.UTF-8", SystemLanguage::Unknown},
                 Case{"", SystemLanguage::Unknown},
                 Case{"xx_YY", SystemLanguage::Unknown},
                 Case{"_", SystemLanguage::Unknown}}) {
    EXPECT_EQ(Gs::SystemLanguageFromLocale(c.locale), c.language) << c.locale;
  }
}

TEST(SystemLanguageTest, EnvironmentOrderAndOverride) {
  // The variables are asked in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Three of them name
  // different languages, so the answer shows which one was used. The inner blocks change some of
  // them for a while, and the last check relies on these outer values being back.
  ScopedEnv language("LANGUAGE", "fr:en"), all("LC_ALL", "de_DE.UTF-8"), messages("LC_MESSAGES", nullptr),
      lang("LANG", "en_US.UTF-8");
  EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::French) << "LANGUAGE's first entry comes first";
  {
    ScopedEnv emptyList("LANGUAGE", ":en");
    EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::German) << "an empty first entry falls through";
  }
  {
    // Empty values count as not set, so the search moves on to LC_MESSAGES, which still comes
    // before the English in LANG.
    ScopedEnv noList("LANGUAGE", ""), noAll("LC_ALL", ""), zh("LC_MESSAGES", "zh_TW.UTF-8");
    EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::ChineseTraditional);
  }
  {
    ScopedEnv noList("LANGUAGE", nullptr), noAll("LC_ALL", nullptr);
    EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::English);
    ScopedEnv noLang("LANG", nullptr);
    EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::Unknown);
  }
  // The override wins over every variable, and taking it away brings back the French from
  // LANGUAGE.
  Gs::Application::SetSystemLanguageOverride(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::ChineseSimplified);
  Gs::Application::SetSystemLanguageOverride(std::nullopt);
  EXPECT_EQ(Gs::Application::systemLanguage(), SystemLanguage::French);
}

TEST_F(SimpleLanguageManagerTest, PicksTheTableByTheDeviceLanguage) {
  LoadCsvBundle({{"ChineseSimplified", "Key,LanguageValue\nshop,商店\nscore,分数\n"},
                 {"French", "Key,LanguageValue\nshop,Boutique\nscore,Score\n"},
                 {"English", "Key,LanguageValue\nshop,Shop\nscore,Score\n"}});
  struct Case {
    SystemLanguage device;
    const char* table;
    const char* shop;
  };
  // Only simplified Chinese and French have tables of their own; the other languages, including
  // traditional and unspecified Chinese, get the English one. The last case must be one that ends
  // in English, because the check after the loop uses the manager it leaves behind.
  for (Case c :
       {Case{SystemLanguage::ChineseSimplified, "ChineseSimplified", "商店"},
        Case{SystemLanguage::French, "French", "Boutique"}, Case{SystemLanguage::English, "English", "Shop"},
        Case{SystemLanguage::German, "English", "Shop"}, Case{SystemLanguage::ChineseTraditional, "English", "Shop"},
        Case{SystemLanguage::Chinese, "English", "Shop"}, Case{SystemLanguage::Unknown, "English", "Shop"}}) {
    Gs::Application::SetSystemLanguageOverride(c.device);
    SimpleLanguageManager* mgr = FreshManager();
    // Stops here if no table was found, since the next line reads the table's name through this
    // pointer.
    ASSERT_NE(mgr->nowUseLanguageCSV, nullptr) << Gs::SystemLanguageName(c.device);
    EXPECT_EQ(mgr->nowUseLanguageCSV->Name(), std::string("csv/csv/") + c.table) << Gs::SystemLanguageName(c.device);
    EXPECT_EQ(mgr->GetLanguageString("shop"), c.shop) << Gs::SystemLanguageName(c.device);
  }
  // The choice is made once: a later change of the device language does not move it.
  Gs::Application::SetSystemLanguageOverride(SystemLanguage::French);
  EXPECT_EQ(SimpleLanguageManager::Instance()->GetLanguageString("shop"), "Shop");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SimpleLanguageManagerTest, StoredConventionsAndMisses) {
  // In the tables ^ stands for a comma, which would otherwise end the field, and a backslash
  // followed by n stands for a line break. Quoted fields may hold real commas, with quotes inside
  // them doubled.
  LoadCsvBundle({{"English",
                  "Key,LanguageValue\n"
                  "tips,Tap^hold\\nrelease\n"
                  "blank,\n"
                  "two,a\\n\\nb^^c\n"
                  "quoted,\"Say \"\"hi\"\", then go\"\n"
                  "slash,back\\slash\\\\n\n"
                  "padded,   spaced out   \n"}});
  Gs::Application::SetSystemLanguageOverride(SystemLanguage::English);
  SimpleLanguageManager* mgr = SimpleLanguageManager::Instance();
  // Drops what loading and start-up may have logged, so the check at the end speaks for the
  // lookups alone.
  log.Clear();
  struct Case {
    const char* key;
    const char* text;
  };
  // Only a backslash directly before an n is replaced. In the slash row the one before s stays,
  // and of the two before n the first stays while the second makes the line break. Keys are
  // case-sensitive, so "Tips" is a miss although "tips" exists.
  for (Case c : {Case{"tips", "Tap,hold\nrelease"}, Case{"blank", ""}, Case{"two", "a\n\nb,,c"},
                 Case{"quoted", "Say \"hi\", then go"}, Case{"slash", "back\\slash\\\n"}, Case{"padded", "spaced out"},
                 Case{"missing", ""}, Case{"", ""}, Case{"Tips", ""}}) {
    EXPECT_EQ(mgr->GetLanguageString(c.key), c.text) << c.key;
  }
  EXPECT_TRUE(log.Lines().empty()) << "a missing key is an empty label, not an error";
}

TEST_F(SimpleLanguageManagerTest, MissingTablesGiveEmptyTexts) {
  // The bundle carries no French table.
  LoadCsvBundle({{"English", "Key,LanguageValue\nshop,Shop\nscore,Score\n"}});
  Gs::Application::SetSystemLanguageOverride(SystemLanguage::French);
  SimpleLanguageManager* mgr = SimpleLanguageManager::Instance();
  // English is the choice for languages without a table of their own, not a second try: French was
  // picked, its table is absent, and the English one in the same bundle is not used instead.
  EXPECT_EQ(mgr->nowUseLanguageCSV, nullptr);
  EXPECT_EQ(log.Errors().size(), 1u) << "the bundle layer logs the miss";
  EXPECT_EQ(mgr->GetLanguageString("shop"), "");
}

TEST_F(SimpleLanguageManagerTest, NoBundleLoadedGivesEmptyTexts) {
  Gs::Application::SetSystemLanguageOverride(SystemLanguage::English);
  SimpleLanguageManager* mgr = SimpleLanguageManager::Instance();
  // The manager still comes into being without a bundle and answers every lookup with an empty
  // text, so callers need no check of their own.
  EXPECT_EQ(mgr->nowUseLanguageCSV, nullptr);
  EXPECT_EQ(mgr->GetLanguageString("shop"), "");
  EXPECT_FALSE(log.Errors().empty());
}

TEST_F(SimpleLanguageManagerTest, ShippedTablesAnswerEveryKeyOfTheGame) {
  // Reads the tables from the source tree, so an edit to one of them that loses a key or leaves it
  // blank fails here.
  const std::filesystem::path text = std::filesystem::path(GAPSTRIDE_SOURCE_DIR) / "content/text";
  LoadCsvBundle({{"ChineseSimplified", ReadText(text / "ChineseSimplified.csv")},
                 {"French", ReadText(text / "French.csv")},
                 {"English", ReadText(text / "English.csv")}});
  for (SystemLanguage device : {SystemLanguage::ChineseSimplified, SystemLanguage::French, SystemLanguage::English}) {
    Gs::Application::SetSystemLanguageOverride(device);
    SimpleLanguageManager* mgr = FreshManager();
    for (const std::string& key : kGameKeys) {
      std::string value = mgr->GetLanguageString(key);
      // A missing key also reads as an empty text, so this one check covers both an absent row and
      // a blank value.
      EXPECT_FALSE(value.empty()) << Gs::SystemLanguageName(device) << " " << key;
      // A mark still present here would be shown to the player as it stands, so neither ^ nor a
      // literal backslash and n may come through.
      EXPECT_EQ(value.find('^'), std::string::npos) << key;
      EXPECT_EQ(value.find("\\n"), std::string::npos) << key;
    }
    // The stick tip is two lines in every language.
    EXPECT_NE(mgr->GetLanguageString("stickTips").find('\n'), std::string::npos) << Gs::SystemLanguageName(device);
  }
  EXPECT_TRUE(log.Errors().empty());
}
