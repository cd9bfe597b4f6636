// ConcurrentTable: a small thread-safe table keyed by a download unit's
// identity (the object, not its contents), kept in insertion order. Every
// operation takes the table's lock for its own duration only; predicates run
// under it and must not call back into the table.
#pragma once
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "framework/download/DownloadUnit.h"

namespace VoGameFramework::Download {

template <class V>
class ConcurrentTable {
 public:
  using Key = std::shared_ptr<DownloadUnit>;
  using Entry = std::pair<Key, V>;

  // False when the unit is present already.
  bool TryAdd(const Key& key, V value) {
    return TryAddUnless(key, std::move(value), [](const Entry&) { return false; });
  }
  // Adds unless the unit is present or an entry satisfies `blocks`, as one step.
  template <class Pred>
  bool TryAddUnless(const Key& key, V value, Pred blocks) {
    std::lock_guard guard(lock);
    for (const Entry& e : entries) {
      if (e.first == key || blocks(e)) return false;
    }
    entries.emplace_back(key, std::move(value));
    return true;
  }
  bool TryRemove(const Key& key) {
    std::lock_guard guard(lock);
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
  }
  // Runs `change` on the unit's value in place; false when absent.
  template <class F>
  bool Update(const Key& key, F change) {
    std::lock_guard guard(lock);
    for (Entry& e : entries) {
      if (e.first == key) {
        change(e.second);
        return true;
      }
    }
    return false;
  }
  template <class Pred>
  void RemoveIf(Pred pred) {
    std::lock_guard guard(lock);
    std::erase_if(entries, pred);
  }
  bool Contains(const Key& key) const {
    return Any([&](const Entry& e) { return e.first == key; });
  }
  template <class Pred>
  bool Any(Pred pred) const {
    std::lock_guard guard(lock);
    return std::any_of(entries.begin(), entries.end(), pred);
  }
  std::optional<V> Get(const Key& key) const {
    std::lock_guard guard(lock);
    for (const Entry& e : entries) {
      if (e.first == key) return e.second;
    }
    return std::nullopt;
  }
  std::vector<Entry> Snapshot() const {
    std::lock_guard guard(lock);
    return entries;
  }
  size_t Count() const {
    std::lock_guard guard(lock);
    return entries.size();
  }
  void Clear() {
    std::lock_guard guard(lock);
    entries.clear();
  }

 private:
  mutable std::mutex lock;
  std::vector<Entry> entries;
};

}  // namespace VoGameFramework::Download
