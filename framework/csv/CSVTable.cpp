#include "framework/csv/CSVTable.h"

#include <cstring>

#include "engine/log/Log.h"
#include "framework/core/Exceptions.h"
#include "framework/csv/CSVText.h"

namespace VoGameFramework::CSV {

// ---- RowDictionary ----

std::shared_ptr<CSVDataObject> CSVTable::RowDictionary::TryGetValue(std::string_view key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : rows[it->second];
}

void CSVTable::RowDictionary::Add(std::shared_ptr<CSVDataObject> row) {
  index.emplace(row->ID(), rows.size());
  rows.push_back(std::move(row));
}

void CSVTable::RowDictionary::Replace(std::shared_ptr<CSVDataObject> row) {
  auto it = index.find(row->ID());
  if (it == index.end()) {
    Add(std::move(row));
    return;
  }
  // The key view must point into the row that stays.
  size_t at = it->second;
  index.erase(it);
  index.emplace(row->ID(), at);
  rows[at] = std::move(row);
}

bool CSVTable::RowDictionary::Remove(std::string_view key) {
  auto it = index.find(key);
  if (it == index.end()) return false;
  size_t at = it->second;
  index.erase(it);
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
  for (size_t i = at; i < rows.size(); ++i) index[rows[i]->ID()] = i;
  return true;
}

void CSVTable::RowDictionary::Clear() {
  index.clear();
  rows.clear();
}

// ---- CSVTable ----

CSVTable::CSVTable(std::string tableName, std::vector<std::string> attributeKeys)
    : name(std::move(tableName)), atrributeKeys(std::make_shared<const std::vector<std::string>>(std::move(attributeKeys))) {}

CSVTable::CSVTable(const CSVTable& tmpCsv)
    : name(tmpCsv.name),
      atrributeKeys(std::make_shared<const std::vector<std::string>>(*tmpCsv.atrributeKeys)),
      dataObjDic(tmpCsv.dataObjDic) {}

std::shared_ptr<CSVDataObject> CSVTable::operator[](std::string_view dataMajorKey) const {
  std::shared_ptr<CSVDataObject> row = dataObjDic.TryGetValue(dataMajorKey);
  if (!row) Gs::Debug::LogError("The table not include data of this key.");
  return row;
}

bool CSVTable::Accepts(const std::string& dataMajorKey, const std::shared_ptr<CSVDataObject>& value) const {
  if (!value) throw Core::ArgumentNullException("value");
  if (dataMajorKey != value->ID()) {
    Gs::Debug::LogError("所设对象的主键值与给定主键值不同！设置失败！");
    return false;
  }
  // Rows read into this table share its header, which spares building both signatures.
  if (value->SharedAllKeys() != atrributeKeys && value->GetFormat() != GetFormat()) {
    Gs::Debug::LogError("所设对象的的签名与表的签名不同！设置失败！");
    return false;
  }
  return true;
}

void CSVTable::AddDataObject(const std::string& dataMajorKey, std::shared_ptr<CSVDataObject> value) {
  if (!Accepts(dataMajorKey, value)) return;
  if (dataObjDic.ContainsKey(dataMajorKey)) {
    Gs::Debug::LogError("表中已经存在主键为 '" + dataMajorKey + "' 的对象！设置失败！");
    return;
  }
  dataObjDic.Add(std::move(value));
}

void CSVTable::SetDataObject(const std::string& dataMajorKey, std::shared_ptr<CSVDataObject> value) {
  if (!Accepts(dataMajorKey, value)) return;
  dataObjDic.Replace(std::move(value));
}

void CSVTable::DeleteDataObject(std::string_view dataMajorKey) {
  if (!dataObjDic.Remove(dataMajorKey)) Gs::Debug::LogError("The table not include the key.");
}

void CSVTable::DeleteAllDataObject() { dataObjDic.Clear(); }

std::string CSVTable::GetFormat() const { return FormatOf(*atrributeKeys); }

std::string CSVTable::GetContent() const {
  std::string content;
  for (size_t k = 0; k < atrributeKeys->size(); ++k) {
    if (k > 0) content += ',';
    content += (*atrributeKeys)[k];
  }
  if (dataObjDic.Count() == 0) {
    Gs::Debug::LogWarning("The table is empty, fuction named 'GetContent()' will just retrun key's list.");
    return content;
  }
  for (const std::shared_ptr<CSVDataObject>& row : dataObjDic) {
    content += '\n';
    const size_t headerLength = row->AllKeys().size();
    size_t position = 0;
    for (const auto& [key, value] : *row) {
      content += value;
      if (++position < headerLength) content += ',';
    }
  }
  return content;
}

std::string CSVTable::ToString() const {
  std::string out;
  for (const std::shared_ptr<CSVDataObject>& row : dataObjDic) {
    out += row->ToString();
    out += '\n';
  }
  return out;
}

size_t CSVTable::FindOddQuotation(std::string_view line, size_t start, std::string& field) {
  std::string_view raw;
  size_t next = CSVText::FindOddQuotation(line, start, raw);
  field.clear();
  CSVText::AppendUnescaped(raw, field);
  return next;
}

std::vector<std::string> CSVTable::SplitLine(std::string_view tmpLine) {
  std::vector<std::string_view> views;
  std::string arena;
  CSVText::SplitLine(tmpLine, views, arena);
  return std::vector<std::string>(views.begin(), views.end());
}

std::shared_ptr<CSVTable> CSVTable::CreateTable(std::string_view tableName, std::string_view tableContent) {
  // Carriage returns go first, anywhere in the text.
  std::string withoutCR;
  if (std::memchr(tableContent.data(), '\r', tableContent.size())) {
    withoutCR.reserve(tableContent.size());
    for (char c : tableContent) {
      if (c != '\r') withoutCR.push_back(c);
    }
    tableContent = withoutCR;
  }
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < tableContent.size();) {
    const void* found = std::memchr(tableContent.data() + start, '\n', tableContent.size() - start);
    size_t stop = found ? static_cast<size_t>(static_cast<const char*>(found) - tableContent.data()) : tableContent.size();
    if (stop > start) lines.push_back(tableContent.substr(start, stop - start));
    start = stop + 1;
  }
  if (lines.size() < 3) {
    Gs::Debug::LogError("CreateTable err");
    return nullptr;
  }

  auto table = std::make_shared<CSVTable>(std::string(tableName), SplitLine(lines[0]));
  const std::vector<std::string>& header = *table->atrributeKeys;
  std::vector<std::string> trimmedHeader;
  trimmedHeader.reserve(header.size());
  for (const std::string& key : header) trimmedHeader.emplace_back(CSVText::Trim(key));
  auto keys = std::make_shared<const CSVKeyIndex>(std::move(trimmedHeader));

  std::vector<std::string_view> fields;
  std::string arena;
  for (size_t l = 1; l < lines.size(); ++l) {
    CSVText::SplitLine(lines[l], fields, arena);
    bool blank = true;
    for (std::string_view f : fields) {
      if (f.find_first_not_of(' ') != std::string_view::npos) {
        blank = false;
        break;
      }
    }
    if (blank) continue;
    // Building the row's dictionary: a repeated key, or a field past the
    // header's end, makes the whole table malformed.
    if (keys->firstDuplicate < fields.size()) {
      throw Core::ArgumentException("An item with the same key has already been added. Key: " +
                                    keys->keys[keys->firstDuplicate]);
    }
    if (fields.size() > header.size()) throw Core::IndexOutOfRangeException();
    std::vector<std::string> values;
    values.reserve(fields.size());
    for (std::string_view f : fields) values.emplace_back(CSVText::Trim(f));
    std::string id = values.front();
    auto row = std::make_shared<CSVDataObject>(id, keys, std::move(values), table->atrributeKeys);
    table->AddDataObject(id, std::move(row));
  }
  return table;
}

}  // namespace VoGameFramework::CSV
