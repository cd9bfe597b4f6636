// The privacy records on the wire: exact keys, integers for enumerations,
// null for empty members, the base's keys in derived records, round trips
// of a table of records, and a reader that turns bad input into errors.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "sdk/privacy/PrivacyJson.h"

namespace {

namespace Dto = Quarrow::PrivacyAPI::Dto;
namespace DR = Quarrow::PrivacyAPI::Dto::DataRequests;
namespace AG = Quarrow::PrivacyAPI::Dto::AgeGate;
namespace PJ = Quarrow::PrivacyAPI::Dto::Json;

// Checks the JSON writer and reader of the privacy records in both directions. A table pairs each
// record type with its expected keys and two type-erased functions, so one loop can write an empty
// record, read it back and write it again. Hand-filled records then show which values survive the
// trip, and literal JSON shows what the reader accepts, skips or refuses. A read returns a record
// pointer together with an error text, whereas writing a page that contains itself throws. The
// keys below open the expected list of each event record, so their order and exact spelling,
// double n included, are part of the wire format.
const std::vector<std::string> kBaseKeys = {"EventId",    "UserId",     "ClientTs",          "ConsentFlowType",
                                            "GameVersion", "SdkVersion", "SendAttemptNumber", "AdditionnalData"};

// Takes the first list by value, so kBaseKeys itself is never changed. The extra keys go at the
// end: With(kBaseKeys, {"Status"}) is the eight base keys followed by Status, which is the order a
// derived record has to write.
std::vector<std::string> With(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The keys in the order written.
std::vector<std::string> KeysOf(const std::string& text) {
  std::vector<std::string> keys;
  // ordered_json keeps the keys as they stand in the text. Plain nlohmann::json sorts them by
  // name, which would hide a change in the writing order.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Every record type with the keys an empty one writes, and a round trip of a filled one.
struct RecordCase {
  const char* name;
  std::vector<std::string> keys;
  // Neither function type mentions the record type, which lets cases for unrelated records sit in
  // one vector and run through one loop.
  std::function<std::string()> writeEmpty;
  std::function<std::string(const std::string&)> roundTrip;  // read then write again
};

// T appears in no parameter, so the caller has to name it. The lambdas capture nothing and carry T
// in their own types, so they stay valid after this function returns.
template <class T>
RecordCase Case(const char* name, std::vector<std::string> keys) {
  return {name, std::move(keys), [] { return PJ::Write(T{}); },
          [](const std::string& text) {
            auto r = PJ::Read<T>(text);
            EXPECT_TRUE(r.ok()) << r.error;
            return r.record ? PJ::Write(*r.record) : std::string("<none>");
          }};
}

std::vector<RecordCase> AllRecords() {
  // Four result types share this list because they add no key of their own to the base result.
  const std::vector<std::string> cmpResult = With(kBaseKeys, {"CmpResult"});
  // A record type gets the empty-record and round-trip checks only by having a row here. Rows
  // whose list is plain kBaseKeys assert that the type adds nothing to the base.
  return {
      Case<DR::DataRequestDto>("DataRequestDto", {"BundleId", "Platform", "DataRequestType", "RequestData"}),
      Case<DR::DataRequestMenuDto>("DataRequestMenuDto", {"Text", "Target"}),
      Case<DR::DataRequestPageDto>("DataRequestPageDto",
                                   {"PageType", "Menus", "Title", "Content", "BottomWarningText", "ConfirmText",
                                    "ShowConfirmAsWarning", "BackText", "TargetPage"}),
      Case<DR::DataRequestTargetActionDto>("DataRequestTargetActionDto", {"Type", "Url", "Page"}),
      Case<AG::ApiResultDto>("ApiResultDto", {"Success", "ErrorMessage"}),
      Case<DR::DataRequestResultDto>(
          "DataRequestResultDto",
          {"Success", "ErrorMessage", "Id", "DataRequestResponsePage", "OnLaunchDeletionRequestedPage"}),
      Case<DR::DataRequestTextsDto>("DataRequestTextsDto", {"Success", "ErrorMessage", "MainPage"}),
      Case<AG::BaseAgeGateInfoDto>("BaseAgeGateInfoDto", kBaseKeys),
      Case<AG::AgeGateInitDto>("AgeGateInitDto", With(kBaseKeys, {"Status"})),
      Case<AG::AgeGateResultDto>("AgeGateResultDto", With(kBaseKeys, {"Age", "IsMajor"})),
      Case<AG::AgeGateShownDto>("AgeGateShownDto", kBaseKeys),
      Case<AG::AgeGateStatusDto>("AgeGateStatusDto", With(kBaseKeys, {"Status"})),
      Case<AG::Base::CmpShownBaseDto>("CmpShownBaseDto", kBaseKeys),
      Case<AG::Base::CmpResultBaseDto>("CmpResultBaseDto", cmpResult),
      Case<AG::CMPResurface::CmpResurfaceShownDto>("CmpResurfaceShownDto", kBaseKeys),
      Case<AG::CMPResurface::CmpResurfaceResultDto>("CmpResurfaceResultDto", cmpResult),
      Case<AG::CMPManual::CmpManualShownDto>("CmpManualShownDto", kBaseKeys),
      Case<AG::CMPManual::CmpManualResultDto>("CmpManualResultDto", cmpResult),
      Case<AG::AgeGateCmpResult::AgeGateCmpShownDto>("AgeGateCmpShownDto", kBaseKeys),
      Case<AG::AgeGateCmpResult::AgeGateCmpResultDto>("AgeGateCmpResultDto", cmpResult),
  };
}

TEST(PrivacyJson, AnEmptyRecordWritesEveryKeyWithNullZeroOrFalse) {
  for (const RecordCase& c : AllRecords()) {
    const std::string text = c.writeEmpty();
    // Compares the order as well as the names, so a key that is moved, renamed, dropped or added
    // fails here.
    EXPECT_EQ(KeysOf(text), c.keys) << c.name << ": " << text;
    const nlohmann::json doc = nlohmann::json::parse(text);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      // Zero and false need separate comparisons, because nlohmann::json does not treat a boolean
      // as equal to a number. An empty text or an empty array would fail: unset members of those
      // kinds have to be null.
      EXPECT_TRUE(it->is_null() || *it == 0 || *it == false) << c.name << "." << it.key() << " = " << *it;
    }
    EXPECT_EQ(c.roundTrip(text), text) << c.name;
    // A record read from no keys must write the same text as one read from explicit nulls and
    // zeros, so leaving a key out means the same as sending its empty value.
    EXPECT_EQ(c.roundTrip("{}"), text) << c.name << ": every missing key stays empty";
  }
}

// Builds a page with `menus` real entries and one null entry after them, so FilledPage(title, 3)
// has four entries and the null is at index 3. BackText stays unset and TargetPage->Page stays
// null; the caller may hang another page there.
std::shared_ptr<DR::DataRequestPageDto> FilledPage(const std::string& title, int menus) {
  auto page = std::make_shared<DR::DataRequestPageDto>();
  page->PageType = DR::DataRequestTypeDto::DataCopy | DR::DataRequestTypeDto::DataDeletion;
  page->Title = title;
  // Quotes, a line break and multi-byte UTF-8 in one text, so both escaping and non-ASCII
  // characters have to survive the round trip.
  page->Content = "Ton \"jeu\"\n\xE2\x9C\x93 \xE6\xB0\xB4";
  page->BottomWarningText = "";
  page->ConfirmText = "OK";
  page->ShowConfirmAsWarning = true;
  // Menus is optional and starts out absent. It has to be created before the first push_back,
  // which otherwise would go through an empty optional.
  page->Menus.emplace();
  for (int i = 0; i < menus; ++i) {
    auto menu = std::make_shared<DR::DataRequestMenuDto>();
    menu->Text = "entry " + std::to_string(i);
    menu->Target = std::make_shared<DR::DataRequestTargetActionDto>();
    menu->Target->Type = DR::DataRequestTargetTypeDto::Url;
    menu->Target->Url = "https://example.org/privacy?i=" + std::to_string(i);
    page->Menus->push_back(menu);
  }
  page->Menus->push_back(nullptr);
  page->TargetPage = std::make_shared<DR::DataRequestTargetActionDto>();
  page->TargetPage->Type = DR::DataRequestTargetTypeDto::Page;
  return page;
}

TEST(PrivacyJson, FilledRecordsComeBackAsTheyWere) {
  DR::DataRequestDto request;
  request.BundleId = "com.example.gapstride";
  request.Platform = "Android";
  // The two flags combine to 9, binary 1001, and go out as that one number instead of a list of
  // names.
  request.DataRequestType = DR::DataRequestTypeDto::DataCopy | DR::DataRequestTypeDto::Menu;
  // One key has a text and one has no value. The second must come back as a key holding null, not
  // vanish from the map; comparing the whole maps further down covers both.
  request.RequestData = std::map<std::string, std::optional<std::string>>{{"email", "a@b.c"}, {"none", std::nullopt}};
  const std::string requestText = PJ::Write(request);
  const auto requestJson = nlohmann::json::parse(requestText);
  EXPECT_EQ(requestJson["DataRequestType"], 9) << "a flag set as its combined integer";
  EXPECT_TRUE(requestJson["RequestData"]["none"].is_null());
  auto back = PJ::Read<DR::DataRequestDto>(requestText);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.record->BundleId, request.BundleId);
  EXPECT_EQ(back.record->DataRequestType, request.DataRequestType);
  EXPECT_TRUE(DR::HasFlag(back.record->DataRequestType, DR::DataRequestTypeDto::Menu));
  EXPECT_EQ(back.record->RequestData, request.RequestData);

  DR::DataRequestResultDto result;
  result.Success = true;
  result.Id = "42";
  result.DataRequestResponsePage = FilledPage("Your data", 3);
  // A page inside the target of another page, so writer and reader must recurse through the same
  // type: DataRequestResponsePage, TargetPage, Page.
  result.DataRequestResponsePage->TargetPage->Page = FilledPage("Really?", 1);
  const std::string resultText = PJ::Write(result);
  const auto resultJson = nlohmann::json::parse(resultText);
  EXPECT_EQ(resultJson["DataRequestResponsePage"]["PageType"], 3);
  EXPECT_EQ(resultJson["DataRequestResponsePage"]["Menus"][0]["Target"]["Type"], 1);
  EXPECT_TRUE(resultJson["DataRequestResponsePage"]["Menus"][3].is_null()) << "a null entry stays in the list";
  EXPECT_TRUE(resultJson["OnLaunchDeletionRequestedPage"].is_null());
  EXPECT_TRUE(resultJson["ErrorMessage"].is_null());
  auto resultBack = PJ::Read<DR::DataRequestResultDto>(resultText);
  ASSERT_TRUE(resultBack.ok()) << resultBack.error;
  // Compares the written texts because the record holds its pages through shared pointers, whose
  // equality compares addresses and not contents. Equal text covers the whole tree at once.
  EXPECT_EQ(PJ::Write(*resultBack.record), resultText);
  EXPECT_EQ(resultBack.record->DataRequestResponsePage->TargetPage->Page->Title, "Really?");
  EXPECT_EQ(resultBack.record->DataRequestResponsePage->BottomWarningText, "") << "empty text is not null";

  AG::AgeGateResultDto age;
  age.EventId = "e-1";
  // Both numbers sit on the edge of their type: the lowest 64-bit signed value here and 65535, the
  // highest 16-bit unsigned one, below. The reader must take them, while 65536 is refused in the
  // bad input test.
  age.ClientTs = INT64_MIN;
  age.SendAttemptNumber = 65535;
  age.Age = 17;
  // Present but empty, which has to stay distinct from absent: it must not come back as null.
  age.AdditionnalData.emplace();
  const std::string ageText = PJ::Write(age);
  EXPECT_EQ(KeysOf(ageText), With(kBaseKeys, {"Age", "IsMajor"}));
  auto ageBack = PJ::Read<AG::AgeGateResultDto>(ageText);
  ASSERT_TRUE(ageBack.ok()) << ageBack.error;
  EXPECT_EQ(ageBack.record->ClientTs, INT64_MIN);
  EXPECT_EQ(ageBack.record->SendAttemptNumber, 65535);
  EXPECT_EQ(ageBack.record->Age, 17);
  EXPECT_TRUE(ageBack.record->AdditionnalData && ageBack.record->AdditionnalData->empty());

  AG::CMPManual::CmpManualResultDto cmp;
  cmp.CmpResult = AG::CmpResultEnumDto::Custom;
  cmp.UserId = "u";
  // The literal numbers pin the wire values. Renumbering the enumerators would still pass a round
  // trip, but it would fail here.
  EXPECT_EQ(nlohmann::json::parse(PJ::Write(cmp))["CmpResult"], 3);
  AG::AgeGateStatusDto status;
  status.Status = AG::AgeGateStatusEnumDto::OldUser;
  EXPECT_EQ(nlohmann::json::parse(PJ::Write(status))["Status"], 4);
}

TEST(PrivacyJson, ReadingIgnoresKeyOrderAndUnknownKeys) {
  // The keys come in a different order from the one the writer uses, and the unknown key holds
  // nested objects and arrays, so the reader has to skip a whole subtree and not just a single
  // value.
  auto r = PJ::Read<AG::AgeGateResultDto>(
      R"({"IsMajor": true, "Unknown": {"deep": [1, 2, {"x": null}]}, "Age": null, "UserId": "u", "ClientTs": 5})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.record->IsMajor);
  EXPECT_FALSE(r.record->Age) << "null: no age";
  EXPECT_EQ(r.record->UserId, "u");
  EXPECT_EQ(r.record->ClientTs, 5);
  EXPECT_FALSE(r.record->EventId) << "missing: empty";
  // The text null is valid input for no record: the read succeeds and the pointer is still null. A
  // caller must therefore check the record as well as ok().
  auto none = PJ::Read<DR::DataRequestDto>("null");
  EXPECT_TRUE(none.ok());
  EXPECT_EQ(none.record, nullptr);
  // Enumerations take any 32-bit value, as the wire allows.
  auto odd = PJ::Read<DR::DataRequestPageDto>(R"({"PageType": 15, "TargetPage": {"Type": 99}})");
  ASSERT_TRUE(odd.ok()) << odd.error;
  EXPECT_EQ(static_cast<int>(odd.record->PageType), 15);
  EXPECT_EQ(static_cast<int>(odd.record->TargetPage->Type), 99);
}

TEST(PrivacyJson, BadInputGivesAnErrorNamingTheMemberAndNoRecord) {
  // Errors start with the path to the member, with dots between members and an index for list
  // entries, as in Menus[0].Target.Type. The 32-bit rows sit one past each end: 2147483648 and
  // -2147483649. 1e400 overflows a double, so the parser itself rejects it, while the 30-digit
  // integer is too long for an integer type, is parsed as floating point and is reported as a
  // fraction.
  struct Bad {
    const char* text;
    const char* errorStart;
  } cases[] = {
      {"", "not JSON"},
      {"{\"Title\": ", "not JSON"},
      {"[1, 2]", "the record: expected an object, got an array"},
      {"\"page\"", "the record: expected an object, got text"},
      {R"({"Title": 5})", "Title: expected text or null, got an integer"},
      {R"({"ShowConfirmAsWarning": null})", "ShowConfirmAsWarning: expected true or false, got null"},
      {R"({"ShowConfirmAsWarning": "true"})", "ShowConfirmAsWarning: expected true or false, got text"},
      {R"({"PageType": 2147483648})", "PageType: 2147483648 does not fit a 32-bit integer"},
      {R"({"PageType": -2147483649})", "PageType: -2147483649 does not fit a 32-bit integer"},
      {R"({"PageType": 1.5})", "PageType: expected a 32-bit integer, got a fraction"},
      {R"({"PageType": 1e400})", "not JSON"},
      {R"({"PageType": 123456789012345678901234567890})", "PageType: expected a 32-bit integer, got a fraction"},
      {R"({"Menus": {}})", "Menus: expected an array or null, got an object"},
      {R"({"Menus": [null, 3]})", "Menus[1]: expected an object, got an integer"},
      {R"({"Menus": [{"Target": {"Type": "Url"}}]})", "Menus[0].Target.Type: expected a 32-bit integer, got text"},
      {R"({"TargetPage": {"Page": {"Title": []}}})", "TargetPage.Page.Title: expected text or null, got an array"},
  };
  for (const Bad& c : cases) {
    auto r = PJ::Read<DR::DataRequestPageDto>(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    // No half-read record may escape. In [null, 3] the entry at index 0 is acceptable and the one
    // at index 1 fails, and the whole page is still withheld.
    EXPECT_EQ(r.record, nullptr) << c.text;
    EXPECT_TRUE(r.error.starts_with(c.errorStart)) << c.text << " -> " << r.error;
  }
  // A second record type reaches the other integer widths and the text map. 9223372036854775808 is
  // one above the largest 64-bit signed value, and 65536 one above the largest 16-bit unsigned
  // one.
  struct BadAge {
    const char* text;
    const char* errorStart;
  } ageCases[] = {
      {R"({"ClientTs": 9223372036854775808})", "ClientTs: 9223372036854775808 does not fit a 64-bit signed integer"},
      {R"({"SendAttemptNumber": 65536})", "SendAttemptNumber: 65536 does not fit a 16-bit unsigned integer"},
      {R"({"SendAttemptNumber": -1})", "SendAttemptNumber: -1 does not fit"},
      {R"({"Age": 70000})", "Age: 70000 does not fit"},
      {R"({"AdditionnalData": {"a": 1}})", "AdditionnalData.a: expected text or null, got an integer"},
      {R"({"AdditionnalData": ["a"]})", "AdditionnalData: expected an object of text or null, got an array"},
  };
  for (const BadAge& c : ageCases) {
    auto r = PJ::Read<AG::AgeGateResultDto>(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_TRUE(r.error.starts_with(c.errorStart)) << c.text << " -> " << r.error;
  }
}

TEST(PrivacyJson, DeepNestingIsRefusedOnBothSides) {
  // Pages that lead to pages, as deep as allowed and one deeper.
  auto nested = [](int pages) {
    std::string text;
    // Each page opens two objects, its own and that of its target, so nested(2) is four objects
    // deep with null innermost. That is why the fitting case below halves kMaxDepth.
    for (int i = 0; i < pages; ++i) text += R"({"TargetPage": {"Page": )";
    text += "null";
    for (int i = 0; i < pages; ++i) text += "}}";
    return text;
  };
  auto fits = PJ::Read<DR::DataRequestPageDto>(nested(PJ::kMaxDepth / 2));
  EXPECT_TRUE(fits.ok()) << fits.error;
  // kMaxDepth pages open twice kMaxDepth objects, well over the limit.
  auto tooDeep = PJ::Read<DR::DataRequestPageDto>(nested(PJ::kMaxDepth));
  EXPECT_FALSE(tooDeep.ok());
  // The wording differs from the one expected for the bracket flood below, so the test can tell
  // which of the two refusals occurred.
  EXPECT_NE(tooDeep.error.find("nested deeper than"), std::string::npos) << tooDeep.error;
  // A million brackets never reach the parser, even under a key the record ignores.
  const std::string brackets = "{\"x\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
  auto flood = PJ::Read<DR::DataRequestPageDto>(brackets);
  EXPECT_FALSE(flood.ok());
  EXPECT_NE(flood.error.find("nests deeper than"), std::string::npos) << flood.error;
  // Brackets inside text do not count.
  auto quoted = PJ::Read<DR::DataRequestPageDto>("{\"Title\": \"" + std::string(500, '[') + "\\\"\"}");
  EXPECT_TRUE(quoted.ok()) << quoted.error;

  // A page that leads to itself cannot be written.
  auto loop = std::make_shared<DR::DataRequestPageDto>();
  loop->TargetPage = std::make_shared<DR::DataRequestTargetActionDto>();
  // The page now owns its target and the target owns the page, so following the pointers never
  // ends. Write returns plain text with no room for an error, hence the exception.
  loop->TargetPage->Page = loop;
  EXPECT_THROW(PJ::Write(*loop), PJ::PrivacyJsonError);
  loop->TargetPage->Page.reset();  // break the cycle so the test leaks nothing
}

TEST(PrivacyJson, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  DR::DataRequestMenuDto menu;
  // The bytes ff and fe never occur in valid UTF-8. Each is replaced by its own U+FFFD, so two bad
  // bytes come back as two replacement characters. The space after \xfe also ends the escape; an e
  // directly after it would be read as another hex digit.
  menu.Text = "ok \xff\xfe end";
  const std::string text = PJ::Write(menu);
  auto back = PJ::Read<DR::DataRequestMenuDto>(text);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.record->Text, "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
  EXPECT_FALSE(PJ::Read<DR::DataRequestMenuDto>("{\"Text\": \"\xff\"}").ok()) << "the reader takes UTF-8 only";
}

}  // namespace
