#include "framework/csv/CSVDataObject.h"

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

std::vector<std::string> ValuesOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::string> values;
  values.reserve(pairs.size());
  for (const auto& [key, value] : pairs) values.push_back(value);
  return values;
}

const std::string kEmpty;

}  // namespace

std::string FormatOf(const std::vector<std::string>& keys) {
  std::string format;
  for (const std::string& key : keys) {
    format += key;
    format += '-';
  }
  return format;
}

CSVKeyIndex::CSVKeyIndex(std::vector<std::string> orderedKeys) : keys(std::move(orderedKeys)) {
  index.reserve(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    if (!index.emplace(keys[k], k).second && firstDuplicate == SIZE_MAX) firstDuplicate = k;
  }
}

CSVDataObject::CSVDataObject(std::string major, const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                             std::vector<std::string> allKeys_)
    : CSVDataObject(std::move(major), atrributeDic,
                    std::make_shared<const std::vector<std::string>>(std::move(allKeys_))) {}

CSVDataObject::CSVDataObject(std::string major, const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                             std::shared_ptr<const std::vector<std::string>> allKeys_)
    : id(std::move(major)),
      keys(std::make_shared<const CSVKeyIndex>(KeysOf(atrributeDic))),
      values(ValuesOf(atrributeDic)),
      allKeys(allKeys_ ? std::move(allKeys_) : std::make_shared<const std::vector<std::string>>()) {
  if (keys->firstDuplicate != SIZE_MAX) {
    throw Core::ArgumentException("An item with the same key has already been added. Key: " +
                                  keys->keys[keys->firstDuplicate]);
  }
}

CSVDataObject::CSVDataObject(std::string major, std::shared_ptr<const CSVKeyIndex> keys_,
                             std::vector<std::string> values_, std::shared_ptr<const std::vector<std::string>> allKeys_)
    : id(std::move(major)), keys(std::move(keys_)), values(std::move(values_)), allKeys(std::move(allKeys_)) {}

const size_t* CSVDataObject::Find(std::string_view key) const {
  auto it = keys->index.find(key);
  if (it == keys->index.end() || it->second >= values.size()) return nullptr;
  return &it->second;
}

bool CSVDataObject::ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

const std::string& CSVDataObject::GetValue(std::string_view key) const {
  if (const size_t* at = Find(key)) return values[*at];
  VoGFHelper::DebugLog(d, id + " The data not include value of this key " + std::string(key));
  return kEmpty;
}

void CSVDataObject::SetValue(std::string_view key, std::string value) {
  if (const size_t* at = Find(key)) {
    values[*at] = std::move(value);
    return;
  }
  VoGFHelper::DebugLog(d, id + " The data not include the key " + std::string(key));
}

int32_t CSVDataObject::GetIntForKey(std::string_view key, int32_t defVaule) const {
  const std::string& raw = GetValue(key);
  int32_t result = 0;
  if (Extensions::IntTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "GetIntForKey " + std::string(key) + " " + raw);
  return defVaule;
}

float CSVDataObject::GetFloatForKey(std::string_view key, float defVaule) const {
  const std::string& raw = GetValue(key);
  float result = 0;
  if (Extensions::FloatTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "GetFloatForKey " + std::string(key) + " " + raw);
  return defVaule;
}

int64_t CSVDataObject::GetLongForKey(std::string_view key, int64_t defVaule) const {
  const std::string& raw = GetValue(key);
  int64_t result = 0;
  if (Extensions::LongTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "GetLongForKey " + std::string(key) + " " + raw);
  return defVaule;
}

double CSVDataObject::GetDoubleForKey(std::string_view key, double defVaule) const {
  const std::string& raw = GetValue(key);
  double result = 0;
  if (Extensions::DoubleTryParse(raw, result)) return result;
  VoGFHelper::DebugLog(d, "DoubleTryParse " + std::string(key) + " " + raw);
  return defVaule;
}

std::string CSVDataObject::GetFormat() const { return FormatOf(*allKeys); }

std::string CSVDataObject::ToString() const {
  std::string out;
  for (size_t k = 0; k < values.size(); ++k) {
    out += keys->keys[k];
    out += ':';
    out += values[k];
  }
  return out;
}

}  // namespace VoGameFramework::CSV
