// CSVTable: a table read from comma-separated text, and the text format.
//
// Format: UTF-8; every carriage return is removed, the text is cut at line
// feeds and empty lines are dropped; at least three lines. Line 1 is the
// header (the column keys); every other line is a row whose first field is
// its primary key. Fields split at commas; a field that begins with a double
// quote runs to its closing quote, may hold commas, and writes a quote as two
// quotes. Keys and values are trimmed when a table is built; the table's own
// key list (and its signature) keeps the header as written.
//
// Failures are logged through the engine's log and answered with nothing;
// only a malformed table (a repeated header key, or a row longer than the
// header) throws, while the row is built (ArgumentException,
// IndexOutOfRangeException). Rows are shared between copies of a table.
//
// Memory: the rows read from one text live in one block together with that
// text, their values being spans of it; each row pointer shares the block, so
// the block goes when the last table or row pointer into it goes. Written
// values are never quoted: a value holding commas, quotes or line breaks does
// not read back the same.
// Plain object: no locking, used on the calling thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/csv/CSVDataObject.h"

namespace VoGameFramework::CSV {

class CSVTable {
 public:
  // Rows by primary key; enumeration follows insertion order.
  class RowDictionary {
   public:
    size_t Count() const { return rows.size(); }
    bool ContainsKey(std::string_view key) const { return Find(key) != kNone; }
    // The row with that key, or nullptr.
    std::shared_ptr<CSVDataObject> TryGetValue(std::string_view key) const;
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }

   private:
    friend class CSVTable;
    static constexpr size_t kNone = SIZE_MAX;
    // An open-addressing index of row positions by the rows' IDs: one flat
    // array, no allocation per row.
    struct Slot {
      uint32_t hash = 0;
      uint32_t row = UINT32_MAX;  // UINT32_MAX: empty
    };
    size_t Find(std::string_view key) const;
    // Adds the row unless its key is present (then false), in one probe.
    bool TryAdd(std::shared_ptr<CSVDataObject>& row);
    bool TryAdd(std::shared_ptr<CSVDataObject>& row, uint32_t hash);
    // Starts loading the slot a key will probe first; returns the key's hash.
    uint32_t Prefetch(std::string_view key) const;
    // Adds a row whose key is not present yet.
    void Add(std::shared_ptr<CSVDataObject> row);
    void Replace(std::shared_ptr<CSVDataObject> row);
    bool Remove(std::string_view key);
    void Clear();
    void Reserve(size_t count);
    void Insert(uint32_t hash, uint32_t position);
    void Rebuild(size_t capacity);
    std::vector<std::shared_ptr<CSVDataObject>> rows;
    std::vector<Slot> slots;  // size is a power of two, at most half full
  };

  CSVTable(std::string tableName, std::vector<std::string> attributeKeys);
  // A copy with its own key list and its own dictionary; the rows are shared.
  CSVTable(const CSVTable& tmpCsv);
  CSVTable& operator=(const CSVTable&) = delete;

  const std::string& Name() const { return name; }
  const std::vector<std::string>& AtrributeKeys() const { return *atrributeKeys; }
  const RowDictionary& DataObjDic() const { return dataObjDic; }

  // The row with that primary key; nullptr and the error "The table not
  // include data of this key." when absent. (Setting by key is AddDataObject.)
  std::shared_ptr<CSVDataObject> operator[](std::string_view dataMajorKey) const;
  // Adds a row, refusing (with a logged error) a key that differs from the
  // row's ID, a row of another signature and a key already present.
  void AddDataObject(std::string_view dataMajorKey, std::shared_ptr<CSVDataObject> value);
  // As AddDataObject, but replaces a row already stored under the key.
  void SetDataObject(std::string_view dataMajorKey, std::shared_ptr<CSVDataObject> value);
  void DeleteDataObject(std::string_view dataMajorKey);
  void DeleteAllDataObject();

  // The header keys, each followed by "-".
  std::string GetFormat() const;
  // The table as text: the header, then each row on its own line, no line feed at the end.
  std::string GetContent() const;
  // Each row's ToString() followed by "\n".
  std::string ToString() const;

  auto begin() const { return dataObjDic.begin(); }
  auto end() const { return dataObjDic.end(); }

  // Parses text into a table named `tableName`; nullptr (and the error
  // "CreateTable err") below three non-empty lines.
  static std::shared_ptr<CSVTable> CreateTable(std::string_view tableName, std::string_view tableContent);
  // The same on text the caller gives up: the rows read keep their values
  // inside it instead of in a copy.
  static std::shared_ptr<CSVTable> CreateTableFrom(std::string_view tableName, std::string&& tableContent);
  // Splits one line into fields.
  static std::vector<std::string> SplitLine(std::string_view tmpLine);

 private:
  // Reads the quoted field whose first quote is at `start`; returns the index
  // after its closing quote (the line's length when there is none).
  static size_t FindOddQuotation(std::string_view line, size_t start, std::string& field);
  struct RowBlock;
  bool Accepts(std::string_view dataMajorKey, const std::shared_ptr<CSVDataObject>& value) const;
  static std::shared_ptr<CSVTable> Build(std::string_view tableName, std::string text);

  std::string name;
  std::shared_ptr<const std::vector<std::string>> atrributeKeys;
  RowDictionary dataObjDic;
};

}  // namespace VoGameFramework::CSV
