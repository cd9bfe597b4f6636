// PreferencesStore: typed int, float and text entries under text keys, kept in
// one SQLite database file.
//
// A key holds one value: the last write wins whatever its type, and reading it
// as another type gives the caller's default. Every write is its own committed
// transaction in WAL mode with synchronous=FULL, so once a setter has returned
// the value survives the process being killed (and a power cut). Keys and
// values only ever reach SQLite as bound parameters.
//
// Damage: a file that is not a database, fails its integrity check, is
// shorter than its header says (SQLite would read the missing pages as
// absent entries) or does not hold our table is renamed aside with a time
// stamp (never deleted), an error is logged and a fresh database takes its
// place.
//
// A file that cannot be written (read-only, in a read-only folder, a full
// disk, a lock another process holds) is read: its entries are copied into
// memory, where the rest of the session's changes go, with one error line
// for the session. Reads then give what the session wrote, never an older
// value, and the file is left as it was, to be tried again at the next Open.
// When no file can be used at all the store keeps its entries in memory for
// the session and says so in the log, so the game always starts.
//
// Threading: one connection guarded by one mutex; meant for the main thread,
// safe from any thread. Log lines are written after the lock is released, so a
// log handler may use the store.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gs {

class PreferencesStore {
 public:
  PreferencesStore();
  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  // Opens (creating it if needed) the database file at `path`, closing any
  // previous one. Returns true when the file is in use; false when the store
  // fell back to memory.
  bool Open(const std::string& path);
  // Reads the database file at `path` without changing anything on disk
  // (nothing is created, moved or written): its entries are copied into
  // memory. False, with the reason in `error`, when it cannot be read.
  bool OpenForReading(const std::string& path, std::string* error);
  // A store that lives in memory only (for a session without a data folder).
  void OpenInMemory();
  // Closes the connection; until the next Open, getters give their defaults
  // and setters fail.
  void Close();
  bool IsOpen() const;
  // True when entries go to a file (not memory, and not a copy of a file
  // that cannot be written).
  bool IsPersistent() const;
  // The file given to the last Open (empty for memory).
  std::string path() const;
  // Where the last damaged file was moved to (empty when none was).
  std::string lastMovedAside() const;

  // Setters return false when the write could not be committed (logged).
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;

  // Every entry, sorted by key (byte order), each value in text form: an
  // int in decimal, a float as its shortest round-trip text ("nan" for a
  // NaN), text as stored.
  enum class EntryKind { Int, Float, Text };
  struct Entry {
    std::string key;
    EntryKind kind;
    std::string value;
  };
  std::vector<Entry> Entries() const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Folds the write-ahead log into the main file. Not needed for safety
  // (every write is already committed); it keeps the log file short.
  bool Save();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace Gs
