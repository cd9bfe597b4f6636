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
  size_t firstDuplicate = SIZE_MAX;                     // position of the first repeated key, if any

  explicit CSVKeyIndex(std::vector<std::string> orderedKeys);
  CSVKeyIndex(const CSVKeyIndex&) = delete;
  CSVKeyIndex& operator=(const CSVKeyIndex&) = delete;
};

class CSVDataObject {
 public:
  static constexpr std::string_view d = "CSVDataObject";  // debug log tag

  // A row from key/value pairs in column order (a repeated key is refused
  // with ArgumentException, as a dictionary does) and its table's header keys.
  CSVDataObject(std::string major, const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                std::vector<std::string> allKeys);
  CSVDataObject(std::string major, const std::vector<std::pair<std::string, std::string>>& atrributeDic,
                std::shared_ptr<const std::vector<std::string>> allKeys);
  // A row over shared lookup keys: values[k] belongs to keys->keys[k].
  CSVDataObject(std::string major, std::shared_ptr<const CSVKeyIndex> keys, std::vector<std::string> values,
                std::shared_ptr<const std::vector<std::string>> allKeys);

  const std::string& ID() const { return id; }
  const std::vector<std::string>& AllKeys() const { return *allKeys; }
  const std::shared_ptr<const std::vector<std::string>>& SharedAllKeys() const { return allKeys; }

  // The value of `key`; the empty text (and a debug line) when absent.
  const std::string& GetValue(std::string_view key) const;
  const std::string& operator[](std::string_view key) const { return GetValue(key); }
  // Replaces the value of an existing key; an absent key is only reported.
  void SetValue(std::string_view key, std::string value);
  bool ContainsKey(std::string_view key) const;
  // The number of attributes.
  size_t Count() const { return values.size(); }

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
    using value_type = std::pair<const std::string&, const std::string&>;
    using difference_type = std::ptrdiff_t;
    const_iterator(const CSVDataObject* row, size_t at) : owner(row), i(at) {}
    value_type operator*() const { return {owner->keys->keys[i], owner->values[i]}; }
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
  const_iterator end() const { return {this, values.size()}; }

 private:
  const size_t* Find(std::string_view key) const;

  std::string id;
  std::shared_ptr<const CSVKeyIndex> keys;
  std::vector<std::string> values;  // the first values.size() keys are the row's
  std::shared_ptr<const std::vector<std::string>> allKeys;
};

// The signature of a key list: each key followed by "-".
std::string FormatOf(const std::vector<std::string>& keys);

}  // namespace VoGameFramework::CSV
