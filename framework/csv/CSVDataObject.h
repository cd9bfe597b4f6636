// CSVDataObject: one row of a CSV table. It holds its primary key (ID), the
// header keys of its table (AllKeys, shared with the table) and its values by
// trimmed key, in column order. A missing key reads as the empty text and is
// reported through the framework's debug log; the typed getters read numbers
// in the culture-independent "any" style and fall back to the caller's
// default. Plain object: no locking, used on the calling thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VoGameFramework::CSV {

// The lookup keys of rows: ordered, with an index. Rows read from one table
// share one instance.
struct CSVKeyIndex {
  std::vector<std::string> keys;
  std::unordered_map<std::string_view, size_t> index;  // views into `keys`: first occurrence
  size_t firstDuplicate = SIZE_MAX;                    // position of the first repeated key, if any

  explicit CSVKeyIndex(std::vector<std::string> orderedKeys);
  CSVKeyIndex(const CSVKeyIndex&) = delete;
  CSVKeyIndex& operator=(const CSVKeyIndex&) = delete;
};

class CSVDataObject {
 public:
  static constexpr std::string_view d = "CSVDataObject";  // debug log tag

  // A row from key/value pairs in column order (a repeated key is refused
  // with ArgumentException, as a dictionary does) and its table's header keys.
  CSVDataObject(std::string_view major, const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                std::vector<std::string> allKeys);
  CSVDataObject(std::string_view major, const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                std::shared_ptr<const std::vector<std::string>> allKeys);
  // A copy owns its values, wherever the original's live.
  CSVDataObject(const CSVDataObject& other);
  CSVDataObject(CSVDataObject&& other) noexcept = default;
  CSVDataObject& operator=(const CSVDataObject&) = delete;

  std::string_view ID() const { return id; }
  const std::vector<std::string>& AllKeys() const { return *shared->allKeys; }
  const std::shared_ptr<const std::vector<std::string>>& SharedAllKeys() const { return shared->allKeys; }

  // The value of `key`; the empty text (and a debug line) when absent. The
  // view stays valid until this row's values change or the row goes.
  std::string_view GetValue(std::string_view key) const;
  std::string_view operator[](std::string_view key) const { return GetValue(key); }
  // Replaces the value of an existing key; an absent key is only reported.
  void SetValue(std::string_view key, std::string_view value);
  bool ContainsKey(std::string_view key) const;
  // The number of attributes.
  size_t Count() const { return count; }
  // The value at a column position (below Count()).
  std::string_view ValueAt(size_t position) const {
    return std::string_view(text + spans[2 * position], spans[2 * position + 1] - spans[2 * position]);
  }

  int32_t GetIntForKey(std::string_view key, int32_t defVaule) const;
  float GetFloatForKey(std::string_view key, float defVaule) const;
  int64_t GetLongForKey(std::string_view key, int64_t defVaule) const;
  double GetDoubleForKey(std::string_view key, double defVaule) const;

  // The header keys, each followed by "-".
  std::string GetFormat() const;
  // "key:value" for every attribute, with nothing between pairs.
  std::string ToString() const;

  // (key, value) pairs in column order.
  class const_iterator {
   public:
    using value_type = std::pair<const std::string&, std::string_view>;
    using difference_type = std::ptrdiff_t;
    const_iterator(const CSVDataObject* row, size_t at) : owner(row), i(at) {}
    value_type operator*() const { return {owner->shared->keys->keys[i], owner->ValueAt(i)}; }
    const_iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i == o.i; }

   private:
    const CSVDataObject* owner;
    size_t i;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count}; }

  // What the rows of one table have in common.
  struct Shared {
    std::shared_ptr<const CSVKeyIndex> keys;                  // lookup keys (trimmed)
    std::shared_ptr<const std::vector<std::string>> allKeys;  // the table's header as written
  };

 private:
  friend class CSVTable;
  struct Borrowed {};

 public:
  // For CSVTable only: a row whose values (and ID, which is its first value)
  // live in its table's block.
  CSVDataObject(Borrowed, std::shared_ptr<const Shared> shared, const char* text, const uint32_t* spans, size_t count);

 private:
  const size_t* Find(std::string_view key) const;
  // Gives the row its own copy of `values` and of `major`: the spans, then
  // the values' characters, then the ID's.
  void Store(std::string_view major, const std::vector<std::string_view>& values);

  std::shared_ptr<const Shared> shared;
  std::string_view id;
  const char* text = nullptr;         // the base the spans count from
  const uint32_t* spans = nullptr;    // value k is text[spans[2k], spans[2k+1])
  size_t count = 0;                   // the first `count` keys are the row's
  std::unique_ptr<uint32_t[]> owned;  // spans, then characters, when the row owns its values
};

// The signature of a key list: each key followed by "-".
std::string FormatOf(const std::vector<std::string>& keys);

}  // namespace VoGameFramework::CSV
