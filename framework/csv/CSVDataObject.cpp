/*
 * Keeps one row's values as offset pairs over a run of characters and finds them by name through a
 * key index that rows can share. A row either points into storage held elsewhere or owns one block
 * laid out by Store, through which construction from pairs, copying and SetValue go. Lookups by
 * name pass through Find, which turns a key into a column position that ValueAt resolves to a
 * view. The typed getters build on GetValue, so they share its handling of absent keys.
 */
#include "framework/csv/CSVDataObject.h"

#include <cstring>

#include "engine/core/UninitArray.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Extensions.h"
#include "framework/core/VoGFHelper.h"

namespace VoGameFramework::CSV {

using Core::Extensions;
using Core::VoGFHelper;

namespace {

std::vector<std::string> KeysOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::string> keys;
  keys.reserve(pairs.size());
  for (const auto& [key, value] : pairs) keys.push_back(key);
  return keys;
}

// The views point into `pairs`, so they are good only while that list lives; Store copies the
// characters before the constructor returns.
std::vector<std::string_view> ValuesOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::string_view> values;
  values.reserve(pairs.size());
  for (const auto& [key, value] : pairs) values.push_back(value);
  return values;
}

}  // namespace

std::string FormatOf(const std::vector<std::string>& keys) {
  std::string format;
  for (const std::string& key : keys) {
    format += key;
    format += '-';
  }
  return format;
}

// The index is filled from the member `keys`, not the moved-from argument, because its views must
// refer to strings that stay put. A repeated key leaves the earlier entry in place: for a, b, a, b
// the index keeps 0 and 1, and firstDuplicate is 2.
CSVKeyIndex::CSVKeyIndex(std::vector<std::string> orderedKeys) : keys(std::move(orderedKeys)) {
  index.reserve(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    if (!index.emplace(keys[k], k).second && firstDuplicate == SIZE_MAX) firstDuplicate = k;
  }
}

CSVDataObject::CSVDataObject(std::string_view major,
                             const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                             std::vector<std::string> allKeys)
    : CSVDataObject(major, atrributeDic, std::make_shared<const std::vector<std::string>>(std::move(allKeys))) {}

CSVDataObject::CSVDataObject(std::string_view major,
                             const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                             std::shared_ptr<const std::vector<std::string>> allKeys) {
  auto keys = std::make_shared<const CSVKeyIndex>(KeysOf(atrributeDic));
  if (keys->firstDuplicate != SIZE_MAX) {
    throw Core::ArgumentException("An item with the same key has already been added. Key: " +
                                  keys->keys[keys->firstDuplicate]);
  }
  // A null header list becomes an empty one, so AllKeys and GetFormat can dereference it
  // unconditionally.
  shared = std::make_shared<const Shared>(
      Shared{std::move(keys), allKeys ? std::move(allKeys) : std::make_shared<const std::vector<std::string>>()});
  Store(major, ValuesOf(atrributeDic));
}

// Copies no characters: the text and spans must outlive the row, and there must be at least one
// value, since the ID is read from position 0.
CSVDataObject::CSVDataObject(Borrowed, std::shared_ptr<const Shared> shared_, const char* text_, const uint32_t* spans_,
                             size_t count_)
    : shared(std::move(shared_)), text(text_), spans(spans_), count(count_) {
  id = ValueAt(0);
}

CSVDataObject::CSVDataObject(const CSVDataObject& other) : shared(other.shared) {
  std::vector<std::string_view> values;
  values.reserve(other.count);
  for (size_t k = 0; k < other.count; ++k) values.push_back(other.ValueAt(k));
  Store(other.id, values);
}

void CSVDataObject::Store(std::string_view major, const std::vector<std::string_view>& values) {
  const size_t n = values.size();
  size_t chars = major.size();
  for (std::string_view v : values) chars += v.size();
  // The character count is rounded up to whole 32-bit units. For values "ab" and "cde" with ID
  // "ab", that is 4 units of spans plus 2 for 7 characters; the spans become 0,2 and 2,5, and the
  // ID starts at 5.
  auto block = Gs::MakeUninitArray<uint32_t>(2 * n + (chars + sizeof(uint32_t) - 1) / sizeof(uint32_t));
  char* characters = reinterpret_cast<char*>(block.get() + 2 * n);
  uint32_t end = 0;
  for (size_t k = 0; k < n; ++k) {
    std::string_view v = values[k];
    // An empty view may carry a null pointer, which memcpy must not receive even for zero bytes.
    if (!v.empty()) std::memcpy(characters + end, v.data(), v.size());
    block[2 * k] = end;
    end += static_cast<uint32_t>(v.size());
    block[2 * k + 1] = end;
  }
  if (!major.empty()) std::memcpy(characters + end, major.data(), major.size());
  id = std::string_view(characters + end, major.size());
  // Comes after all copying because it frees any block the row owned before, ending the views into
  // it.
  owned = std::move(block);
  spans = owned.get();
  text = characters;
  count = n;
}

const size_t* CSVDataObject::Find(std::string_view key) const {
  const auto& index = shared->keys->index;
  auto it = index.find(key);
  // The index covers the whole header, but a row may be shorter: with four keys and two values,
  // the key at position 2 counts as absent.
  if (it == index.end() || it->second >= count) return nullptr;
  return &it->second;
}

bool CSVDataObject::ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

std::string_view CSVDataObject::GetValue(std::string_view key) const {
  if (const size_t* at = Find(key)) return ValueAt(*at);
  VoGFHelper::DebugLog(d, std::string(id) + " The data not include value of this key " + std::string(key));
  return {};
}

void CSVDataObject::SetValue(std::string_view key, std::string_view value) {
  if (const size_t* at = Find(key)) {
    // The new value, and this row's own, may point into the storage being replaced.
    std::vector<std::string> copies;
    copies.reserve(count);
    for (size_t k = 0; k < count; ++k) copies.emplace_back(k == *at ? value : ValueAt(k));
    // The ID is carried over even when the first column is the one changed, so a table that
    // indexes the row by ID still finds it.
    std::string major(id);
    std::vector<std::string_view> values(copies.begin(), copies.end());
    Store(major, values);
    return;
  }
  VoGFHelper::DebugLog(d, std::string(id) + " The data not include the key " + std::string(key));
}

// An absent key reaches the parser as empty text, after GetValue has logged it; a failed parse
// logs a line of its own.
int32_t CSVDataObject::GetIntForKey(std::string_view key, int32_t defVaule) const {
  const std::string_view raw = GetValue(key);
  int32_t result = 0;
  if (Extensions::IntTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "GetIntForKey " + std::string(key) + " " + std::string(raw));
  return defVaule;
}

float CSVDataObject::GetFloatForKey(std::string_view key, float defVaule) const {
  const std::string_view raw = GetValue(key);
  float result = 0;
  if (Extensions::FloatTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "GetFloatForKey " + std::string(key) + " " + std::string(raw));
  return defVaule;
}

int64_t CSVDataObject::GetLongForKey(std::string_view key, int64_t defVaule) const {
  const std::string_view raw = GetValue(key);
  int64_t result = 0;
  if (Extensions::LongTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "GetLongForKey " + std::string(key) + " " + std::string(raw));
  return defVaule;
}

double CSVDataObject::GetDoubleForKey(std::string_view key, double defVaule) const {
  const std::string_view raw = GetValue(key);
  double result = 0;
  if (Extensions::DoubleTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "DoubleTryParse " + std::string(key) + " " + std::string(raw));
  return defVaule;
}

std::string CSVDataObject::GetFormat() const { return FormatOf(*shared->allKeys); }

std::string CSVDataObject::ToString() const {
  std::string out;
  // Stops at the row's own values, so header keys beyond a short row are left out; id=1 and hp=20
  // give "id:1hp:20".
  for (size_t k = 0; k < count; ++k) {
    out += shared->keys->keys[k];
    out += ':';
    out += ValueAt(k);
  }
  return out;
}

}  // namespace VoGameFramework::CSV
