/*
 * Turns privacy records into JSON text and back by running one visitor, a Writer or a Reader, over
 * a list of keys per record. Write builds a key-ordered document through RecordToJson and dumps
 * it; Read bounds the nesting, parses the text and fills a fresh record through RecordFromJson.
 * Both recursions carry a depth checked against kMaxDepth. A reading error travels through one
 * shared string: once it is set, the remaining fields are skipped and the record is dropped,
 * whereas writing throws.
 */
#include "sdk/privacy/PrivacyJson.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quarrow::PrivacyAPI::Dto::Json {

namespace {

using namespace Quarrow::PrivacyAPI::Dto::DataRequests;
using namespace Quarrow::PrivacyAPI::Dto::AgeGate;
using Base::CmpResultBaseDto;
using Ordered = nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Every record's own keys, base first. Records without keys of their own use
// their base's list (overload resolution picks the nearest base). One list
// serves both directions, so reading and writing cannot disagree on a key.
// ---------------------------------------------------------------------------

template <class V>
void Fields(V& v, DataRequestDto& r) {
  v("BundleId", r.BundleId);
  v("Platform", r.Platform);
  v("DataRequestType", r.DataRequestType);
  v("RequestData", r.RequestData);
}
template <class V>
void Fields(V& v, DataRequestMenuDto& r) {
  v("Text", r.Text);
  v("Target", r.Target);
}
template <class V>
void Fields(V& v, DataRequestPageDto& r) {
  v("PageType", r.PageType);
  v("Menus", r.Menus);
  v("Title", r.Title);
  v("Content", r.Content);
  v("BottomWarningText", r.BottomWarningText);
  v("ConfirmText", r.ConfirmText);
  v("ShowConfirmAsWarning", r.ShowConfirmAsWarning);
  v("BackText", r.BackText);
  v("TargetPage", r.TargetPage);
}
template <class V>
void Fields(V& v, DataRequestTargetActionDto& r) {
  v("Type", r.Type);
  v("Url", r.Url);
  v("Page", r.Page);
}
template <class V>
void Fields(V& v, ApiResultDto& r) {
  v("Success", r.Success);
  v("ErrorMessage", r.ErrorMessage);
}
template <class V>
void Fields(V& v, DataRequestResultDto& r) {
  // Passing the same visitor to the base's list puts Success and ErrorMessage first, in the same
  // flat object as this record's own keys.
  Fields(v, static_cast<ApiResultDto&>(r));
  v("Id", r.Id);
  v("DataRequestResponsePage", r.DataRequestResponsePage);
  v("OnLaunchDeletionRequestedPage", r.OnLaunchDeletionRequestedPage);
}
template <class V>
void Fields(V& v, DataRequestTextsDto& r) {
  Fields(v, static_cast<ApiResultDto&>(r));
  v("MainPage", r.MainPage);
}
template <class V>
void Fields(V& v, BaseAgeGateInfoDto& r) {
  v("EventId", r.EventId);
  v("UserId", r.UserId);
  v("ClientTs", r.ClientTs);
  v("ConsentFlowType", r.ConsentFlowType);
  v("GameVersion", r.GameVersion);
  v("SdkVersion", r.SdkVersion);
  v("SendAttemptNumber", r.SendAttemptNumber);
  v("AdditionnalData", r.AdditionnalData);
}
template <class V>
void Fields(V& v, AgeGateInitDto& r) {
  Fields(v, static_cast<BaseAgeGateInfoDto&>(r));
  v("Status", r.Status);
}
template <class V>
void Fields(V& v, AgeGateResultDto& r) {
  Fields(v, static_cast<BaseAgeGateInfoDto&>(r));
  v("Age", r.Age);
  v("IsMajor", r.IsMajor);
}
template <class V>
void Fields(V& v, AgeGateStatusDto& r) {
  Fields(v, static_cast<BaseAgeGateInfoDto&>(r));
  v("Status", r.Status);
}
// The three consent-result reports add no members and resolve to this list. Without it they would
// fall back to the BaseAgeGateInfoDto list and lose CmpResult.
template <class V>
void Fields(V& v, CmpResultBaseDto& r) {
  Fields(v, static_cast<BaseAgeGateInfoDto&>(r));
  v("CmpResult", r.CmpResult);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

template <class T>
Ordered RecordToJson(const T& record, int depth);

// The writing visitor: an overload per member type, each setting exactly one key, so an empty
// member still appears as null. It refers to the object being built in RecordToJson and must not
// outlive that call; depth is the level of the record whose members it writes.
struct Writer {
  Ordered& out;
  int depth;

  void operator()(const char* key, const Text& v) { out[key] = v ? Ordered(*v) : Ordered(nullptr); }
  void operator()(const char* key, bool v) { out[key] = v; }
  void operator()(const char* key, int64_t v) { out[key] = v; }
  void operator()(const char* key, uint16_t v) { out[key] = v; }
  void operator()(const char* key, const std::optional<uint16_t>& v) { out[key] = v ? Ordered(*v) : Ordered(nullptr); }
  // Enumerations go out as their underlying number, so DataCopy combined with DataDeletion is
  // written as 3, and a status never set as 0.
  template <class E>
  requires std::is_enum_v<E> void operator()(const char* key, E v) {
    out[key] = static_cast<std::underlying_type_t<E>>(v);
  }
  void operator()(const char* key, const TextMap& v) {
    if (!v) {
      out[key] = nullptr;
      return;
    }
    // Starting from an explicit object keeps a present but empty map as {}; a default JSON value
    // would come out as null, which means an unset map.
    Ordered map = Ordered::object();
    for (const auto& [name, value] : *v) map[name] = value ? Ordered(*value) : Ordered(nullptr);
    out[key] = std::move(map);
  }
  template <class R>
  void operator()(const char* key, const std::shared_ptr<R>& v) {
    out[key] = v ? RecordToJson(*v, depth + 1) : Ordered(nullptr);
  }
  template <class R>
  void operator()(const char* key, const std::optional<std::vector<std::shared_ptr<R>>>& v) {
    if (!v) {
      out[key] = nullptr;
      return;
    }
    Ordered list = Ordered::array();
    // The list counts as a level of its own, so a menu of the root page sits at depth 2 and its
    // Target at 3. A null item is written as null rather than skipped, which keeps the positions
    // of the others.
    for (const auto& item : *v) list.push_back(item ? RecordToJson(*item, depth + 2) : Ordered(nullptr));
    out[key] = std::move(list);
  }
};

template <class T>
Ordered RecordToJson(const T& record, int depth) {
  // The root is at depth 0, so a record at 64 is still written and one at 65 throws. A page whose
  // TargetPage leads back to it adds two levels per lap, page to action to page, and would recurse
  // without end if not stopped here.
  if (depth > kMaxDepth) {
    throw PrivacyJsonError("records nested deeper than " + std::to_string(kMaxDepth) + " (a page that leads to itself?)");
  }
  Ordered out = Ordered::object();
  Writer w{out, depth};
  // The field lists take mutable records so that one list serves reading too; the writer changes nothing.
  Fields(w, const_cast<T&>(record));
  return out;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

const char* KindOf(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "text";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a fraction";
    default: return "something else";
  }
}

// Declared ahead because Reader and this function call each other for nested records.
template <class T>
bool RecordFromJson(const nlohmann::json& j, T& record, const std::string& path, int depth, std::string& error);

// The reading visitor for one JSON object. The error string is shared by the whole recursion, so a
// failure deep inside also silences the fields that follow in every enclosing record.
struct Reader {
  const nlohmann::json& object;
  const std::string& path;
  int depth;
  std::string& error;

  template <class F>
  void operator()(const char* key, F& field) {
    // The first error is kept; it belongs to the earliest bad member in field-list order, not in
    // the order of the text.
    if (!error.empty()) return;
    auto it = object.find(key);
    if (it == object.end()) return;  // stays empty
    // Members of the root have an empty path before them and are named bare, as "MainPage"; deeper
    // ones are joined with dots, as "MainPage.Menus".
    Value(*it, field, path.empty() ? std::string(key) : path + "." + key);
  }

  void Fail(const std::string& at, const std::string& what) { error = at + ": " + what; }
  void Expected(const std::string& at, const char* what, const nlohmann::json& got) {
    Fail(at, std::string("expected ") + what + ", got " + KindOf(got));
  }

  // An integer member in [lo, hi].
  template <class I>
  bool Integer(const nlohmann::json& j, I& out, const std::string& at, const char* what) {
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    // The parser stores non-negative integers as unsigned, and is_number_integer holds for those
    // too, so this test has to come first: a value above the signed 64-bit maximum would otherwise
    // be read as a negative one. For a 16-bit member 65535 passes and 65536 is refused.
    if (j.is_number_unsigned()) {
      const auto v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(hi)) {
        Fail(at, std::to_string(v) + " does not fit " + what);
        return false;
      }
      out = static_cast<I>(v);
      return true;
    }
    if (j.is_number_integer()) {
      const auto v = j.get<int64_t>();
      // For an unsigned member lo is 0, so -1 is refused by the first test. The v > 0 guard keeps
      // a valid negative such as -5 in a signed member from being cast to a huge unsigned number
      // and refused as too large.
      if (v < static_cast<int64_t>(lo) || (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(hi))) {
        Fail(at, std::to_string(v) + " does not fit " + what);
        return false;
      }
      out = static_cast<I>(v);
      return true;
    }
    Expected(at, what, j);
    return false;
  }

  void Value(const nlohmann::json& j, Text& out, const std::string& at) {
    if (j.is_null()) {
      out.reset();
    } else if (j.is_string()) {
      out = j.get<std::string>();
    } else {
      Expected(at, "text or null", j);
    }
  }
  void Value(const nlohmann::json& j, bool& out, const std::string& at) {
    if (j.is_boolean()) {
      out = j.get<bool>();
    } else {
      Expected(at, "true or false", j);
    }
  }
  void Value(const nlohmann::json& j, int64_t& out, const std::string& at) {
    Integer(j, out, at, "a 64-bit signed integer");
  }
  void Value(const nlohmann::json& j, uint16_t& out, const std::string& at) {
    Integer(j, out, at, "a 16-bit unsigned integer");
  }
  void Value(const nlohmann::json& j, std::optional<uint16_t>& out, const std::string& at) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    uint16_t v = 0;
    // Integer sets v only on success, so a refused number leaves the member as it was.
    if (Integer(j, v, at, "a 16-bit unsigned integer or null")) out = v;
  }
  template <class E>
  requires std::is_enum_v<E> void Value(const nlohmann::json& j, E& out, const std::string& at) {
    std::underlying_type_t<E> v = 0;
    // The range is checked but not the named members: 3 is kept as a combined flag set, and a
    // number with no name is kept as it is.
    if (Integer(j, v, at, "a 32-bit integer")) out = static_cast<E>(v);
  }
  void Value(const nlohmann::json& j, TextMap& out, const std::string& at) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_object()) {
      Expected(at, "an object of text or null", j);
      return;
    }
    // Filled aside and moved in at the end, so one bad value leaves the member untouched instead
    // of half filled.
    std::map<std::string, std::optional<std::string>> map;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it->is_null()) {
        map[it.key()] = std::nullopt;
      } else if (it->is_string()) {
        map[it.key()] = it->get<std::string>();
      } else {
        Expected(at + "." + it.key(), "text or null", *it);
        return;
      }
    }
    out = std::move(map);
  }
  template <class R>
  void Value(const nlohmann::json& j, std::shared_ptr<R>& out, const std::string& at) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    auto record = std::make_shared<R>();
    // The nested record is attached only when it was read whole. The depth grows by one here and
    // by two for list items, the same steps as in Writer, so both directions count a record's
    // level alike.
    if (RecordFromJson(j, *record, at, depth + 1, error)) out = std::move(record);
  }
  template <class R>
  void Value(const nlohmann::json& j, std::optional<std::vector<std::shared_ptr<R>>>& out, const std::string& at) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_array()) {
      Expected(at, "an array or null", j);
      return;
    }
    std::vector<std::shared_ptr<R>> list;
    for (size_t i = 0; i < j.size(); ++i) {
      // The index goes into the path, so an error in the second menu reads "Menus[1]"; null items
      // are counted and kept as empty pointers.
      const std::string itemAt = at + "[" + std::to_string(i) + "]";
      std::shared_ptr<R> item;
      if (!j[i].is_null()) {
        item = std::make_shared<R>();
        if (!RecordFromJson(j[i], *item, itemAt, depth + 2, error)) return;
      }
      list.push_back(std::move(item));
    }
    out = std::move(list);
  }
};

template <class T>
bool RecordFromJson(const nlohmann::json& j, T& record, const std::string& path, int depth, std::string& error) {
  const std::string at = path.empty() ? std::string("the record") : path;
  if (depth > kMaxDepth) {
    error = at + ": nested deeper than " + std::to_string(kMaxDepth);
    return false;
  }
  // A null does not get this far: Read and the pointer and list overloads take it as an absent
  // record beforehand.
  if (!j.is_object()) {
    error = at + ": expected an object, got " + std::string(KindOf(j));
    return false;
  }
  Reader r{j, path, depth, error};
  Fields(r, record);
  // The string is empty on entry, because fields stop being visited after an error; if it is still
  // empty here, this record and all it nests were read.
  return error.empty();
}

// The deepest nesting of objects and arrays in the text, counted without
// parsing, stopping once past `limit`; strings are skipped.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // A backslash shields just the next character, so an escaped quote does not end the string
      // and brackets after it are still not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // With a limit of 2, the text [[{ returns 3 at the brace without looking further. The result
      // is then limit + 1, which is enough for the caller's comparison.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == '}' || c == ']') && depth > 0) {
      // A closing bracket with nothing open is passed over, so the count stays at zero or above;
      // whether brackets match is left to the parser.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

template <class T>
std::string Write(const T& record) {
  // Text that is not UTF-8 is written with U+FFFD in place of the bad bytes rather than refused.
  return RecordToJson(record, 0).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <class T>
ReadResult<T> Read(std::string_view text) {
  ReadResult<T> result;
  // Arrays of pages hold records two levels down, so the text may nest twice as deep as the records.
  const int textLimit = 2 * kMaxDepth + 2;
  // The limit works out at 130. It covers the whole text, so deep nesting is refused even under a
  // key that the record does not have and would ignore.
  if (NestingDepth(text, textLimit) > textLimit) {
    result.error = "the text nests deeper than " + std::to_string(textLimit);
    return result;
  }
  nlohmann::json doc;
  try {
    // The parser reports bad syntax, empty text included, by throwing; the exception becomes an
    // error string here so that callers see a result instead.
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    result.error = std::string("not JSON: ") + e.what();
    return result;
  }
  // Leaves both the record and the error empty: ok() is then true with no record, so callers must
  // test the pointer before using it.
  if (doc.is_null()) return result;
  auto record = std::make_shared<T>();
  if (RecordFromJson(doc, *record, "", 0, result.error)) result.record = std::move(record);
  return result;
}

// The template bodies live in this file, so a record type can be used elsewhere only if it is
// instantiated here. A new record needs a line below and, if it adds members, its own Fields list;
// without one its base's list is used and the new members are silently left out.
#define PRIVACY_JSON_RECORD(T)                \
  template std::string Write<T>(const T&);    \
  template ReadResult<T> Read<T>(std::string_view);

PRIVACY_JSON_RECORD(DataRequestDto)
PRIVACY_JSON_RECORD(DataRequestMenuDto)
PRIVACY_JSON_RECORD(DataRequestPageDto)
PRIVACY_JSON_RECORD(DataRequestTargetActionDto)
PRIVACY_JSON_RECORD(DataRequestResultDto)
PRIVACY_JSON_RECORD(DataRequestTextsDto)
PRIVACY_JSON_RECORD(ApiResultDto)
PRIVACY_JSON_RECORD(BaseAgeGateInfoDto)
PRIVACY_JSON_RECORD(AgeGateInitDto)
PRIVACY_JSON_RECORD(AgeGateResultDto)
PRIVACY_JSON_RECORD(AgeGateShownDto)
PRIVACY_JSON_RECORD(AgeGateStatusDto)
PRIVACY_JSON_RECORD(Base::CmpShownBaseDto)
PRIVACY_JSON_RECORD(Base::CmpResultBaseDto)
PRIVACY_JSON_RECORD(CMPResurface::CmpResurfaceShownDto)
PRIVACY_JSON_RECORD(CMPResurface::CmpResurfaceResultDto)
PRIVACY_JSON_RECORD(CMPManual::CmpManualShownDto)
PRIVACY_JSON_RECORD(CMPManual::CmpManualResultDto)
PRIVACY_JSON_RECORD(AgeGateCmpResult::AgeGateCmpShownDto)
PRIVACY_JSON_RECORD(AgeGateCmpResult::AgeGateCmpResultDto)

#undef PRIVACY_JSON_RECORD

}  // namespace Quarrow::PrivacyAPI::Dto::Json
