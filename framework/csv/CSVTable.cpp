#include "framework/csv/CSVTable.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/UninitArray.h"
#include "engine/log/Log.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MemoryHints.h"
#include "framework/csv/CSVText.h"

namespace VoGameFramework::CSV {

// ---- RowDictionary ----

namespace {
uint32_t HashOf(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>{}(key)); }
}  // namespace

size_t CSVTable::RowDictionary::Find(std::string_view key) const {
  if (slots.empty()) return kNone;
  const uint32_t hash = HashOf(key);
  const size_t mask = slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots[i];
    if (slot.row == UINT32_MAX) return kNone;
    if (slot.hash == hash && rows[slot.row]->ID() == key) return slot.row;
  }
}

std::shared_ptr<CSVDataObject> CSVTable::RowDictionary::TryGetValue(std::string_view key) const {
  size_t at = Find(key);
  return at == kNone ? nullptr : rows[at];
}

uint32_t CSVTable::RowDictionary::Prefetch(std::string_view key) const {
  const uint32_t hash = HashOf(key);
  if (!slots.empty()) __builtin_prefetch(&slots[hash & (slots.size() - 1)]);
  return hash;
}

bool CSVTable::RowDictionary::TryAdd(std::shared_ptr<CSVDataObject>& row) { return TryAdd(row, HashOf(row->ID())); }

bool CSVTable::RowDictionary::TryAdd(std::shared_ptr<CSVDataObject>& row, uint32_t hash) {
  if ((rows.size() + 1) * 2 > slots.size()) Rebuild(std::max<size_t>(rows.size() + 1, rows.size() * 2));
  const std::string_view key = row->ID();
  const size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  for (; slots[i].row != UINT32_MAX; i = (i + 1) & mask) {
    if (slots[i].hash == hash && rows[slots[i].row]->ID() == key) return false;
  }
  slots[i] = {hash, static_cast<uint32_t>(rows.size())};
  rows.push_back(std::move(row));
  return true;
}

void CSVTable::RowDictionary::Insert(uint32_t hash, uint32_t position) {
  const size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  while (slots[i].row != UINT32_MAX) i = (i + 1) & mask;
  slots[i] = {hash, position};
}

void CSVTable::RowDictionary::Rebuild(size_t capacity) {
  size_t size = 16;
  while (size < capacity * 2) size *= 2;
  std::vector<Slot> fresh;
  fresh.reserve(size);
  Core::MemoryHints::AdviseHugePages(fresh.data(), size * sizeof(Slot));
  fresh.assign(size, Slot{});
  slots.swap(fresh);
  for (size_t r = 0; r < rows.size(); ++r) Insert(HashOf(rows[r]->ID()), static_cast<uint32_t>(r));
}

void CSVTable::RowDictionary::Reserve(size_t count) {
  if (count * 2 > slots.size()) Rebuild(count);
  if (count > rows.capacity()) {
    std::vector<std::shared_ptr<CSVDataObject>> bigger;
    bigger.reserve(count);
    Core::MemoryHints::AdviseHugePages(bigger.data(), count * sizeof(bigger[0]));
    for (auto& row : rows) bigger.push_back(std::move(row));
    rows.swap(bigger);
  }
}

void CSVTable::RowDictionary::Add(std::shared_ptr<CSVDataObject> row) {
  if ((rows.size() + 1) * 2 > slots.size()) Rebuild(std::max<size_t>(rows.size() + 1, rows.size() * 2));
  Insert(HashOf(row->ID()), static_cast<uint32_t>(rows.size()));
  rows.push_back(std::move(row));
}

void CSVTable::RowDictionary::Replace(std::shared_ptr<CSVDataObject> row) {
  size_t at = Find(row->ID());
  if (at == kNone) {
    Add(std::move(row));
  } else {
    rows[at] = std::move(row);  // same key, same hash: the slot stays right
  }
}

bool CSVTable::RowDictionary::Remove(std::string_view key) {
  size_t at = Find(key);
  if (at == kNone) return false;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
  Rebuild(rows.size());  // positions after it moved
  return true;
}

void CSVTable::RowDictionary::Clear() {
  rows.clear();
  slots.clear();
}

// ---- CSVTable ----

CSVTable::CSVTable(std::string tableName, std::vector<std::string> attributeKeys)
    : name(std::move(tableName)),
      atrributeKeys(std::make_shared<const std::vector<std::string>>(std::move(attributeKeys))) {}

CSVTable::CSVTable(const CSVTable& tmpCsv)
    : name(tmpCsv.name),
      atrributeKeys(std::make_shared<const std::vector<std::string>>(*tmpCsv.atrributeKeys)),
      dataObjDic(tmpCsv.dataObjDic) {}

std::shared_ptr<CSVDataObject> CSVTable::operator[](std::string_view dataMajorKey) const {
  std::shared_ptr<CSVDataObject> row = dataObjDic.TryGetValue(dataMajorKey);
  if (!row) Gs::Debug::LogError("The table not include data of this key.");
  return row;
}

bool CSVTable::Accepts(std::string_view dataMajorKey, const std::shared_ptr<CSVDataObject>& value) const {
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

void CSVTable::AddDataObject(std::string_view dataMajorKey, std::shared_ptr<CSVDataObject> value) {
  if (!Accepts(dataMajorKey, value)) return;
  if (!dataObjDic.TryAdd(value)) {
    Gs::Debug::LogError("表中已经存在主键为 '" + std::string(dataMajorKey) + "' 的对象！设置失败！");
  }
}

void CSVTable::SetDataObject(std::string_view dataMajorKey, std::shared_ptr<CSVDataObject> value) {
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

namespace {

// Removes every carriage return from text[0, length), moving the rest down;
// returns the new length.
size_t RemoveCarriageReturns(char* text, size_t length) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\r') text[out++] = text[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<CSVTable> CSVTable::CreateTable(std::string_view tableName, std::string_view tableContent) {
  return Build(tableName, std::string(tableContent));
}

std::shared_ptr<CSVTable> CSVTable::CreateTableFrom(std::string_view tableName, std::string&& tableContent) {
  return Build(tableName, std::move(tableContent));
}

// Rows read from text live together in one block that also keeps the text:
// their values are spans of it (quoted fields undone in place), and the table
// hands out pointers that share the block's ownership. A row whose values
// change later takes its own copy of them.
struct CSVTable::RowBlock {
  std::string text;
  std::vector<CSVDataObject> rows;
  std::unique_ptr<uint32_t[]> spans;  // sized to the bound, filled as rows are read
};

std::shared_ptr<CSVTable> CSVTable::Build(std::string_view tableName, std::string content) {
  auto block = std::make_shared<RowBlock>();
  block->text = std::move(content);
  char* const base = block->text.data();
  const size_t size = block->text.size();
  if (size > UINT32_MAX) {  // values are kept as 32-bit offsets into the text
    Gs::Debug::LogError("CreateTable err");
    return nullptr;
  }

  // The next non-empty line at or after `at`, its carriage returns removed
  // (moving the rest of the line down); an empty view at the end. Removing
  // them line by line is the same as removing them from the whole text first,
  // and spares moving all of it.
  auto nextLine = [&](size_t& at) -> std::string_view {
    while (at < size) {
      const void* found = std::memchr(base + at, '\n', size - at);
      size_t stop = found ? static_cast<size_t>(static_cast<const char*>(found) - base) : size;
      size_t start = at;
      at = stop + 1;
      size_t end = stop;
      if (end > start && base[end - 1] == '\r') --end;  // the usual CRLF
      if (std::memchr(base + start, '\r', end - start)) end = start + RemoveCarriageReturns(base + start, end - start);
      if (end > start) return std::string_view(base + start, end - start);
    }
    return {};
  };
  size_t cursor = 0;
  const std::string_view headerLine = nextLine(cursor);
  const size_t firstRow = cursor;
  {
    // Two more non-empty lines? Looked for without touching them.
    int more = 0;
    for (size_t at = cursor; at < size && more < 2;) {
      const void* found = std::memchr(base + at, '\n', size - at);
      size_t stop = found ? static_cast<size_t>(static_cast<const char*>(found) - base) : size;
      for (size_t i = at; i < stop; ++i) {
        if (base[i] != '\r') {
          ++more;
          break;
        }
      }
      at = stop + 1;
    }
    if (more < 2) {
      Gs::Debug::LogError("CreateTable err");
      return nullptr;
    }
  }
  // At most one row per remaining line feed, and one more after the last.
  size_t rowBound = 1;
  for (const char* p = base + firstRow;
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(base + size - p)))); ++p) {
    ++rowBound;
  }

  auto table = std::make_shared<CSVTable>(std::string(tableName), SplitLine(headerLine));
  const std::vector<std::string>& header = *table->atrributeKeys;
  std::vector<std::string> trimmedHeader;
  trimmedHeader.reserve(header.size());
  for (const std::string& key : header) trimmedHeader.emplace_back(CSVText::Trim(key));
  auto shared = std::make_shared<const CSVDataObject::Shared>(
      CSVDataObject::Shared{std::make_shared<const CSVKeyIndex>(std::move(trimmedHeader)), table->atrributeKeys});
  const CSVKeyIndex& keys = *shared->keys;

  RowDictionary& dictionary = table->dataObjDic;
  dictionary.Reserve(rowBound);
  const size_t mask = dictionary.slots.size() - 1;
  // Sized to their bounds, so neither moves: rows keep pointers into the
  // spans, and the table's pointers go to the rows. Pages never written are
  // never touched.
  block->rows.reserve(rowBound);
  Core::MemoryHints::AdviseHugePages(block->rows.data(), rowBound * sizeof(CSVDataObject));
  block->spans = Gs::MakeUninitArray<uint32_t>(rowBound * header.size() * 2);
  Core::MemoryHints::AdviseHugePages(block->spans.get(), rowBound * header.size() * 2 * sizeof(uint32_t));
  uint32_t* spanCursor = block->spans.get();

  // The index slot a line's key will probe is a cache miss; asking for it one
  // line ahead hides the wait. The guess (the text before the first comma)
  // is only a hint: a wrong one costs a useless prefetch.
  std::string_view guess;  // the next line's likely key, and its hash
  uint32_t guessHash = 0;
  auto prefetchFor = [&](std::string_view line) {
    size_t stop = CSVText::NextSeparatorOrQuote(line.data(), 0, line.size());
    if (stop < line.size() && line[stop] == '"') return;
    guess = CSVText::Trim(line.substr(0, stop));
    guessHash = HashOf(guess);
    __builtin_prefetch(&dictionary.slots[guessHash & mask]);
  };
  std::vector<std::string_view> fields;
  std::string_view next = nextLine(cursor);
  while (!next.empty()) {
    const std::string_view line = next;
    const std::string_view lineGuess = guess;
    const uint32_t lineGuessHash = guessHash;
    guess = {};
    next = nextLine(cursor);
    if (!next.empty()) prefetchFor(next);
    CSVText::SplitLineInPlace(const_cast<char*>(line.data()), line.size(), fields);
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
    if (keys.firstDuplicate < fields.size()) {
      throw Core::ArgumentException("An item with the same key has already been added. Key: " +
                                    keys.keys[keys.firstDuplicate]);
    }
    if (fields.size() > header.size()) throw Core::IndexOutOfRangeException();

    // A repeated primary key keeps the first row. The rows are not handed out
    // yet, so the index counts positions in the block.
    const std::string_view id = CSVText::Trim(fields.front());
    const bool guessed = id.data() == lineGuess.data() && id.size() == lineGuess.size();
    const uint32_t hash = guessed ? lineGuessHash : HashOf(id);
    size_t slot = hash & mask;
    bool repeated = false;
    for (; dictionary.slots[slot].row != UINT32_MAX; slot = (slot + 1) & mask) {
      const RowDictionary::Slot& s = dictionary.slots[slot];
      if (s.hash == hash && block->rows[s.row].ID() == id) {
        repeated = true;
        break;
      }
    }
    if (repeated) {
      Gs::Debug::LogError("表中已经存在主键为 '" + std::string(id) + "' 的对象！设置失败！");
      continue;
    }
    dictionary.slots[slot] = {hash, static_cast<uint32_t>(block->rows.size())};

    const uint32_t* rowSpans = spanCursor;
    for (std::string_view f : fields) {
      std::string_view value = CSVText::Trim(f);
      *spanCursor++ = static_cast<uint32_t>(value.data() - base);
      *spanCursor++ = static_cast<uint32_t>(value.data() + value.size() - base);
    }
    block->rows.emplace_back(CSVDataObject::Borrowed{}, shared, base, rowSpans, fields.size());
  }
  // The table's pointers share the block's ownership; rows in the order read.
  for (CSVDataObject& row : block->rows) dictionary.rows.emplace_back(block, &row);
  return table;
}

}  // namespace VoGameFramework::CSV
