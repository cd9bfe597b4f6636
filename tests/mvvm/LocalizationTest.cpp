/*
 * Exercises text lookup by culture, from the names of the localization sets up to components that
 * show the text. Fake providers stand at the loading end: some answer at once, one throws, and one
 * hands its promises to the test, which settles them in whatever order a case needs. The
 * localization merges what the providers deliver, and lookups, live values and localized
 * components then show the merged data. Because the promises are settled by hand, the cases about
 * late or replaced loads run without threads or timing.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/localization/AbstractLocalized.h"
#include "mvvm/localization/Localization.h"
#include "mvvm/localization/XmlDocumentParser.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Mvvm;

namespace {

using LoadPromise = std::shared_ptr<ProgressResult<float, LocalizedData>>;

// Reads one XML document per localization set ("default", "fr", "fr-FR"),
// in the culture's set order, later sets overriding earlier ones.
class SetProvider : public IDataProvider {
 public:
  std::map<std::string, std::string> documents;
  std::vector<std::string> read;

  std::shared_ptr<IProgressResult<float, LocalizedData>> Load(const CultureInfo& culture) override {
    LocalizedData merged;
    XmlDocumentParser parser;
    // Sets come from the general to the specific, and insert_or_assign overwrites, so a key in
    // "fr-FR" replaces the same key from "fr" or "default". Plain insert would keep the most
    // general text instead.
    for (const std::string& set : culture.LocalizationSetNames()) {
      // The name is recorded before the lookup, so read also shows sets that have no document.
      read.push_back(set);
      auto it = documents.find(set);
      if (it == documents.end()) continue;
      if (auto data = parser.TryParse(it->second, culture, set + ".xml")) {
        for (auto& [k, v] : *data) merged.insert_or_assign(k, v);
      }
    }
    return ProgressResult<float, LocalizedData>::FromResult(std::move(merged));
  }
};

// Answers each load later, when the test settles it.
class ManualProvider : public IDataProvider {
 public:
  // Entries stay in load order, so the tests address a load by its index: pending[0] is the first
  // one requested.
  std::vector<std::pair<std::string, LoadPromise>> pending;  // culture name, promise
  std::shared_ptr<IProgressResult<float, LocalizedData>> Load(const CultureInfo& culture) override {
    auto promise = std::make_shared<ProgressResult<float, LocalizedData>>();
    pending.emplace_back(culture.Name(), promise);
    return promise;
  }
};

// Fails by throwing out of Load itself, before there is a result, unlike a promise that is settled
// later with an exception.
class ThrowingProvider : public IDataProvider {
 public:
  std::shared_ptr<IProgressResult<float, LocalizedData>> Load(const CultureInfo&) override {
    throw std::runtime_error("table missing");
  }
};

LocalizedData Data(std::initializer_list<std::pair<const std::string, std::string>> entries) {
  LocalizedData d;
  for (auto& [k, v] : entries) d[k] = v;
  return d;
}

// Builds a provider whose result is already settled when Load returns, so its data can be looked
// up right after AddDataProvider. The data is passed on without a move, because a refresh or a
// culture change asks for it again.
std::shared_ptr<IDataProvider> Fixed(LocalizedData data) {
  struct FixedProvider : IDataProvider {
    LocalizedData data;
    std::shared_ptr<IProgressResult<float, LocalizedData>> Load(const CultureInfo&) override {
      return ProgressResult<float, LocalizedData>::FromResult(data);
    }
  };
  auto p = std::make_shared<FixedProvider>();
  p->data = std::move(data);
  return p;
}

}  // namespace

TEST(CultureInfo, NamesAndSetOrder) {
  struct Case {
    const char* name;
    const char* code;
    std::vector<std::string> sets;
  };
  // A set list has no repeats: "en" is both full name and code and appears once. An underscore
  // becomes a hyphen in the set name, as in "zh_CN" to "zh-CN". The code is lowercased while the
  // full name keeps its case, so "EN-us" gives "en" and "EN-us". The empty name leaves just
  // "default".
  for (const Case& c : {Case{"fr-FR", "fr", {"default", "fr", "fr-FR"}}, Case{"en", "en", {"default", "en"}},
                        Case{"zh-Hans", "zh", {"default", "zh", "zh-Hans"}},
                        Case{"zh_CN", "zh", {"default", "zh", "zh-CN"}}, Case{"EN-us", "en", {"default", "en", "EN-us"}},
                        Case{"", "", {"default"}}}) {
    CultureInfo culture(c.name);
    EXPECT_EQ(culture.TwoLetterISOLanguageName(), c.code) << c.name;
    EXPECT_EQ(culture.LocalizationSetNames(), c.sets) << c.name;
  }
  EXPECT_TRUE(CultureInfo::InvariantCulture().IsInvariant());
}

TEST(Localization, FallsBackFromFullNameToLanguageToDefault) {
  auto provider = std::make_shared<SetProvider>();
  // Each key is defined to a different depth: title in one set, score in two, share in all three.
  // Each lookup below therefore proves a different step of the fallback.
  provider->documents["default"] = R"(<resources>
      <string name="title">Gapstride</string>
      <string name="score">Score</string>
      <string name="share">Share</string>
    </resources>)";
  provider->documents["fr"] = R"(<resources>
      <string name="score">Score (fr)</string>
      <string name="share">Partager</string>
    </resources>)";
  provider->documents["fr-FR"] = R"(<resources><string name="share">Partager (FR)</string></resources>)";
  auto l = Localization::Create();
  l->SetCultureInfo(CultureInfo("fr-FR"));
  auto added = l->AddDataProvider(provider);
  ASSERT_TRUE(added->IsDone());
  EXPECT_TRUE(added->Result());
  EXPECT_EQ(l->GetText("title"), "Gapstride");
  EXPECT_EQ(l->GetText("score"), "Score (fr)");
  EXPECT_EQ(l->GetText("share"), "Partager (FR)");
  EXPECT_EQ(l->GetText("missing"), "");
  EXPECT_EQ(l->GetText("missing", "?"), "?");

  provider->read.clear();
  l->SetCultureInfo(CultureInfo("en"));  // full name equals the code: two sets only
  EXPECT_EQ(provider->read, (std::vector<std::string>{"default", "en"}));
  EXPECT_EQ(l->GetText("share"), "Share");
  // There is no "fr-CA" document, so share comes from "fr", one level up.
  l->SetCultureInfo(CultureInfo("fr-CA"));
  EXPECT_EQ(l->GetText("share"), "Partager");
}

TEST(Localization, ALaterProviderWinsAndRemovingOneTakesItsDataOut) {
  auto l = Localization::Create();
  auto base = Fixed(Data({{"a", "base a"}, {"b", "base b"}}));
  auto patch = Fixed(Data({{"b", "patch b"}}));
  l->AddDataProvider(base);
  l->AddDataProvider(patch);
  EXPECT_EQ(l->GetText("a"), "base a");
  EXPECT_EQ(l->GetText("b"), "patch b");
  // Removal has to bring back the base text that the patch was covering, not just delete the key.
  // A second removal finds nothing and returns false.
  EXPECT_TRUE(l->RemoveDataProvider(patch));
  EXPECT_FALSE(l->RemoveDataProvider(patch));
  EXPECT_EQ(l->GetText("b"), "base b");
  EXPECT_EQ(l->Get<int>("a", 7), 7);  // not an int
}

TEST(Localization, LoadsForAReplacedCultureAreDropped) {
  auto l = Localization::Create();
  auto manual = std::make_shared<ManualProvider>();
  std::vector<std::string> changes;
  l->CultureInfoChanged().Add([&](const CultureInfo& c) { changes.push_back(c.Name()); });
  l->AddDataProvider(manual);
  // This first load belongs to the starting culture and supplies the old text that is checked
  // further down.
  manual->pending[0].second->SetResult(Data({{"hello", "hello"}}));

  auto toFrench = l->SetCultureInfo(CultureInfo("fr"));
  // The second change comes while the French load is still open, which makes that load outdated.
  // It is pending[1], and the Chinese one is pending[2].
  auto toChinese = l->SetCultureInfo(CultureInfo("zh-Hans"));
  EXPECT_EQ(changes, (std::vector<std::string>{"fr", "zh-Hans"}));  // at once, before any data
  EXPECT_EQ(l->GetText("hello"), "hello");                          // the old data answers meanwhile
  ASSERT_EQ(manual->pending.size(), 3u);
  // The newer load settles first on purpose. If results were applied in order of arrival, the late
  // "bonjour" would overwrite the current culture's text.
  manual->pending[2].second->SetResult(Data({{"hello", "\xE4\xBD\xA0\xE5\xA5\xBD"}}));
  manual->pending[1].second->SetResult(Data({{"hello", "bonjour"}}));  // late, for a culture no longer current
  EXPECT_EQ(l->GetText("hello"), "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_TRUE(toChinese->Result());
  EXPECT_TRUE(toFrench->IsDone());
  // The replaced change still settles, with false, so that code waiting for it does not hang.
  EXPECT_FALSE(toFrench->Result());
}

TEST(Localization, AFailingProviderIsLoggedAndSkipped) {
  GsTest::LogCapture log;
  auto l = Localization::Create();
  l->AddDataProvider(Fixed(Data({{"a", "A"}})));
  auto thrown = l->AddDataProvider(std::make_shared<ThrowingProvider>());
  auto manual = std::make_shared<ManualProvider>();
  l->AddDataProvider(manual);
  manual->pending[0].second->SetException("bad XML");
  // The exception from Load must not escape AddDataProvider: it becomes a false result and a log
  // line, and the data already loaded stays.
  EXPECT_FALSE(thrown->Result());
  EXPECT_EQ(l->GetText("a"), "A");
  EXPECT_TRUE(log.Contains("Localization: a data provider failed to load culture \"\": table missing"));
  EXPECT_TRUE(log.Contains("bad XML"));

  // A refresh asks the providers again, including those that failed before, so the manual provider
  // gets its second load here.
  auto refreshed = l->Refresh();
  EXPECT_EQ(manual->pending.size(), 2u);
  EXPECT_FALSE(refreshed->IsDone());  // waits for the manual provider
  manual->pending[1].second->SetResult(Data({{"b", "B"}}));
  ASSERT_TRUE(refreshed->IsDone());
  EXPECT_FALSE(refreshed->Result());  // the throwing provider failed again
  // Progress reaches the end even though one provider failed, so it measures loads finished, not
  // loads that succeeded.
  EXPECT_EQ(refreshed->Progress(), 1.0f);
  EXPECT_EQ(l->GetText("b"), "B");
}

TEST(Localization, LiveValuesFollowTheData) {
  auto l = Localization::Create();
  auto manual = std::make_shared<ManualProvider>();
  l->AddDataProvider(manual);
  auto title = l->GetValue("title");
  // Asking for the same key twice gives the same live object, so its watchers share one source of
  // changes.
  EXPECT_EQ(l->GetValue("title"), title);
  int changes = 0;
  title->ValueChanged().Add([&] { ++changes; });
  EXPECT_FALSE(title->Value().has_value());
  manual->pending[0].second->SetResult(Data({{"title", "Gapstride"}}));
  EXPECT_EQ(std::any_cast<std::string>(title->Value()), "Gapstride");
  l->Refresh();
  manual->pending[1].second->SetResult(Data({{"title", "Gapstride"}, {"other", "x"}}));  // same text: no change
  l->SetCultureInfo(CultureInfo("fr"));
  manual->pending[2].second->SetResult(Data({}));  // the key is gone
  EXPECT_FALSE(title->Value().has_value());
  // The first arrival of the text is one change and the loss of the key is the other. The refresh
  // with equal text adds none, even though another key appeared.
  EXPECT_EQ(changes, 2);
}

namespace {
struct Label : Gs::Component {
  std::string text;
};
struct LocalizedLabel : AbstractLocalized<Label> {
  int updates = 0;
  void OnValueChanged(const std::any& value) override {
    ++updates;
    // The pointer form of any_cast returns null for an empty value or another type where the
    // reference form would throw. A missing key thus clears the label.
    const auto* s = std::any_cast<std::string>(&value);
    if (Label* label = Target()) label->text = s ? *s : "";
  }
};
}  // namespace

TEST(Localization, TheContextsServiceDrivesLocalizedComponents) {
  Gs::Engine engine;
  auto l = Localization::Current();
  EXPECT_EQ(Context::GetApplicationContext()->GetContainer()->Resolve<Localization>(), l);
  l->AddDataProvider(Fixed(Data({{"gameover", "Game Over"}})));

  Gs::GameObject* go = Gs::GameObject::Create("FailText");
  auto* label = go->AddComponent<Label>();
  auto* localized = go->AddComponent<LocalizedLabel>();
  // The text arrives during this call, with no frame step in between.
  localized->SetKey("gameover");
  EXPECT_EQ(label->text, "Game Over");

  auto french = Fixed(Data({{"gameover", "Partie terminée"}}));
  l->AddDataProvider(french);
  EXPECT_EQ(label->text, "Partie terminée");
  // Removing the French provider while the object is inactive leaves the old text on the label.
  // Reactivation must read the current value again, since the change itself was missed.
  go->SetActive(false);
  l->RemoveDataProvider(french);
  EXPECT_EQ(label->text, "Partie terminée");  // not watching while disabled
  go->SetActive(true);
  EXPECT_EQ(label->text, "Game Over");
  engine.Step();
}
