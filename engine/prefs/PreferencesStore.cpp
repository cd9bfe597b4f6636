#include "engine/prefs/PreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/FloatChars.h"
#include "engine/log/Log.h"
#include "engine/platform/StoredFiles.h"

namespace Gs {

// [SECTION] types and helpers
// [SECTION] opening and damage
// [SECTION] statements
// [SECTION] public operations

namespace {

// The type of an entry, kept beside its value so that a read of another type
// can tell and give the caller's default.
enum class Kind : int { Int = 1, Float = 2, Text = 3 };

constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

enum class OpenResult { Ok, Damaged, Failed };

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  out.append(text);
  out += '"';
  return out;
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
  return buffer;
}

}  // namespace

struct PreferencesStore::Impl {
  mutable std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  bool persistent = false;
  // The file's entries were copied into memory because the file cannot be
  // written (or was opened for reading only); changes stay in memory.
  bool fromFile = false;
  std::string movedAside;

  sqlite3_stmt* setStmt = nullptr;
  sqlite3_stmt* getStmt = nullptr;
  sqlite3_stmt* hasStmt = nullptr;
  sqlite3_stmt* deleteStmt = nullptr;
  sqlite3_stmt* deleteAllStmt = nullptr;

  // Errors found while the lock is held; written to the log after it is released.
  std::vector<std::string> pendingErrors;
  std::vector<std::string> pendingWarnings;

  ~Impl() { CloseDb(); }

  // Holds the store's lock for one operation and writes the errors it found to
  // the log once the lock is released.
  class Session {
   public:
    explicit Session(Impl& impl) : state(impl), lock(impl.mutex) {}
    ~Session() {
      std::vector<std::string> errors;
      std::vector<std::string> warnings;
      errors.swap(state.pendingErrors);
      warnings.swap(state.pendingWarnings);
      lock.unlock();
      for (const std::string& w : warnings) Debug::LogWarning(w);
      for (const std::string& e : errors) Debug::LogError(e);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Impl* operator->() { return &state; }

   private:
    Impl& state;
    std::unique_lock<std::mutex> lock;
  };

  // ---------------------------------------------------------------- [SECTION] opening and damage

  void CloseDb() {
    for (sqlite3_stmt** s : {&setStmt, &getStmt, &hasStmt, &deleteStmt, &deleteAllStmt}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    persistent = false;
    fromFile = false;
  }

  // Closing the last connection normally folds the write-ahead log into the
  // file; a damaged file is to be kept exactly as found, log beside it.
  void CloseDamaged() {
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseDb();
  }

  std::string DbMessage() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs a statement that returns nothing of interest.
  int Exec(const char* sql, std::string& problem) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc;
  }

  // Runs a statement and gives back the text of its first row's first column.
  int QueryText(const char* sql, std::string& result, std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
      }
    }
    if (rc != SQLITE_OK) problem = DbMessage();
    sqlite3_finalize(stmt);
    return rc;
  }

  int PrepareStatements(std::string& problem) {
    struct Entry {
      sqlite3_stmt** stmt;
      const char* sql;
    };
    const Entry entries[] = {
        {&setStmt, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&getStmt, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&hasStmt, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&deleteStmt, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAllStmt, "DELETE FROM prefs"},
    };
    for (const Entry& e : entries) {
      int rc = sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
      if (rc != SQLITE_OK) {
        problem = DbMessage();
        return rc;
      }
    }
    return SQLITE_OK;
  }

  // Ours is a database with no tables yet, or with only our table and its
  // columns. Anything else is someone else's file: `foreign` says what is wrong.
  int FindForeignSchema(std::string& foreign, std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &stmt, nullptr);
    bool hasPrefs = false;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(stmt, 0);
      std::string table = name ? reinterpret_cast<const char*>(name) : "";
      if (table == "prefs") {
        hasPrefs = true;
      } else if (foreign.empty()) {
        foreign = "it holds the table " + Quoted(table);
      }
      rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) problem = DbMessage();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK || !foreign.empty() || !hasPrefs) return rc;
    stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &stmt, nullptr) != SQLITE_OK) {
      foreign = DbMessage();
    }
    sqlite3_finalize(stmt);
    return SQLITE_OK;
  }

  // SQLite checks pages as it reads them, so a file cut short loses its last
  // entries without a word: the header says how large the file must be.
  // Only a file without a pending write-ahead log is judged, since a log
  // may legitimately hold pages the main file has not received yet.
  static std::string FindTruncation(const std::string& file) {
    std::error_code ec;
    const auto walSize = std::filesystem::file_size(file + "-wal", ec);
    if (!ec && walSize > 0) return {};
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return {};
    unsigned char header[100] = {};
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return {};
    auto be32 = [&](int at) {
      return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
             uint32_t{header[at + 3]};
    };
    uint32_t pageSize = (uint32_t{header[16]} << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return {};  // SQLite itself refuses that
    if (size % pageSize != 0) {
      return "its " + std::to_string(size) + " bytes are not a whole number of its " + std::to_string(pageSize) +
             "-byte pages: it was cut short";
    }
    const uint32_t pages = be32(28);
    const bool countValid = be32(24) == be32(92) && pages != 0;
    if (countValid && size / pageSize < pages) {
      return "it holds " + std::to_string(size / pageSize) + " of its " + std::to_string(pages) +
             " pages: it was cut short";
    }
    return {};
  }

  // A fresh memory database holding every entry of `source`'s table, or
  // nullptr with `problem` filled.
  static sqlite3* CopyEntries(sqlite3* source, std::string& problem) {
    sqlite3* mem = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    auto fail = [&](sqlite3* from) {
      problem = from ? sqlite3_errmsg(from) : "out of memory";
      sqlite3_finalize(read);
      sqlite3_finalize(write);
      sqlite3_close_v2(mem);
      return nullptr;
    };
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(mem, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(mem, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &write, nullptr) !=
            SQLITE_OK) {
      return fail(mem);
    }
    // An empty file has no table yet: nothing to copy.
    int rc = sqlite3_prepare_v2(source, "SELECT key, kind, value FROM prefs", -1, &read, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = sqlite3_errmsg(source);
      if (message.rfind("no such table", 0) == 0) {
        sqlite3_finalize(write);
        return mem;
      }
      return fail(source);
    }
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
      for (int column = 0; column < 3; ++column) sqlite3_bind_value(write, column + 1, sqlite3_column_value(read, column));
      if (sqlite3_step(write) != SQLITE_DONE) return fail(mem);
      sqlite3_reset(write);
    }
    if (rc != SQLITE_DONE) return fail(source);
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    return mem;
  }

  // Makes `mem` (from CopyEntries) the store's database, closing the one before.
  bool UseMemoryCopy(sqlite3* mem, std::string& problem) {
    CloseDb();
    db = mem;
    if (PrepareStatements(problem) != SQLITE_OK) {
      CloseDb();
      return false;
    }
    fromFile = true;
    return true;
  }

  // Opens `file` for reading only, changing nothing on disk (not even the
  // write-ahead log's index, when the folder cannot take one), and copies
  // its entries into memory.
  bool OpenReadOnlyCopy(const std::string& file, std::string& problem) {
    // Without a write-ahead log beside it the file holds every entry, and an
    // immutable open reads it without making the log's index file; with one
    // (a game running, or one that crashed), the log must be read too.
    std::error_code ec;
    const bool hasLog = std::filesystem::exists(std::filesystem::symlink_status(file + "-wal", ec));
    const std::vector<const char*> modes =
        hasLog ? std::vector<const char*>{"?mode=ro", "?immutable=1"} : std::vector<const char*>{"?immutable=1"};
    for (const char* mode : modes) {
      CloseDb();
      const std::string uri = "file:" + UriPath(file) + mode;
      int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      std::string check;
      std::string foreign;
      if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        rc = QueryText("PRAGMA integrity_check", check, problem);
      } else {
        problem = DbMessage();
      }
      if (rc == SQLITE_OK && check != "ok") {
        problem = "integrity check: " + check;
        CloseDb();
        return false;
      }
      if (rc == SQLITE_OK) rc = FindForeignSchema(foreign, problem);
      if (rc == SQLITE_OK && !foreign.empty()) {
        problem = "not a preferences database: " + foreign;
        CloseDb();
        return false;
      }
      if (rc == SQLITE_OK) {
        sqlite3* mem = CopyEntries(db, problem);
        if (!mem) {
          CloseDb();
          return false;
        }
        return UseMemoryCopy(mem, problem);
      }
      CloseDb();
      // Without the index file of the write-ahead log, and no folder to make it in,
      // only an immutable open can read the file; damage is final.
      if (IsDamageCode(rc)) return false;
    }
    return false;
  }

  // A file name as the path of a "file:" address.
  static std::string UriPath(const std::string& file) {
    std::string out;
    for (char c : file) {
      if (c == '%' || c == '?' || c == '#') {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(c));
        out += buffer;
      } else {
        out += c;
      }
    }
    return out;
  }

  // A write the file would not take: everything moves to memory, so the
  // session goes on with what it has earned, and the file is left as it was
  // (the next start tries it again). One line says so.
  bool MoveToMemoryAfterFailedWrite() {
    if (!persistent || !db) return false;
    std::string problem;
    const std::string why = DbMessage();
    sqlite3* mem = CopyEntries(db, problem);
    if (!mem || !UseMemoryCopy(mem, problem)) {
      pendingErrors.push_back("Preferences database " + Quoted(path) + " cannot be written (" + why +
                              ") nor copied into memory (" + problem + "); preferences start empty for this session");
      OpenMemoryDb();
      return true;
    }
    pendingErrors.push_back("Preferences database " + Quoted(path) + " cannot be written (" + why +
                            "); progress is kept in memory for the rest of this session, and the file is tried "
                            "again at the next start");
    return true;
  }

  // Opens the file and makes it ready; tells damage (move it aside) apart
  // from other failures (permissions, locks, full disk: leave the file alone).
  OpenResult TryOpen(const std::string& file, std::string& problem) {
    CloseDb();
    if (std::string cut = FindTruncation(file); !cut.empty()) {
      problem = cut;
      return OpenResult::Damaged;
    }
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      problem = DbMessage();
      CloseDb();
      return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite opens a file it may not write for reading only, without a word.
    if (sqlite3_db_readonly(db, "main") == 1) {
      problem = "the file is read-only";
      CloseDb();
      return OpenResult::Failed;
    }

    auto fail = [&](int code) {
      if (!IsDamageCode(code)) {
        CloseDb();
        return OpenResult::Failed;
      }
      CloseDamaged();
      return OpenResult::Damaged;
    };
    // Read-only checks first, so that a file we refuse is kept exactly as found.
    // The full integrity check, not the quick one: a file whose keys are out of
    // order passes the quick check, and then lookups miss entries and a write
    // lands beside the old value, which reads come back with. The store holds
    // a few hundred small entries, so the full check costs next to nothing.
    std::string check;
    if ((rc = QueryText("PRAGMA integrity_check", check, problem)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
      problem = "integrity check: " + check;
      CloseDamaged();
      return OpenResult::Damaged;
    }
    std::string foreign;
    if ((rc = FindForeignSchema(foreign, problem)) != SQLITE_OK) return fail(rc);
    if (!foreign.empty()) {
      problem = "not a preferences database: " + foreign;
      CloseDamaged();
      return OpenResult::Damaged;
    }

    std::string mode;
    if ((rc = QueryText("PRAGMA journal_mode=WAL", mode, problem)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
      pendingWarnings.push_back("Preferences database " + Quoted(file) + " runs in journal mode " + Quoted(mode) +
                                " instead of WAL; writes stay safe but slower");
    }
    if ((rc = Exec("PRAGMA synchronous=FULL", problem)) != SQLITE_OK) return fail(rc);
    rc = Exec(kCreateTable, problem);
    if (rc != SQLITE_OK) return fail(rc);
    if ((rc = PrepareStatements(problem)) != SQLITE_OK) return fail(rc);
    persistent = true;
    return OpenResult::Ok;
  }

  // Renames the file and its write-ahead log and index aside. The log must go
  // with the file: left behind, it would be replayed into the fresh database.
  bool MoveAside(const std::string& file) {
    std::string base = file + ".corrupt-" + LocalStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) || std::filesystem::exists(target + "-wal", ec); ++n) {
      target = base + "-" + std::to_string(n);
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::string from = file + suffix;
      if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, target + suffix, ec);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
      pendingErrors.push_back("Preferences database " + Quoted(file) + " could not be moved aside: " + ec.message());
      return false;
    }
    movedAside = target;
    return true;
  }

  void OpenMemoryDb() {
    CloseDb();
    std::string problem;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        Exec(kCreateTable, problem) != SQLITE_OK ||
        PrepareStatements(problem) != SQLITE_OK) {
      pendingErrors.push_back("Preferences could not even be kept in memory: " + DbMessage());
      CloseDb();
    }
    persistent = false;
  }

  bool OpenFile(const std::string& file) {
    path = file;
    std::string problem;
    OpenResult result = TryOpen(file, problem);
    if (result == OpenResult::Damaged) {
      if (MoveAside(file)) {
        pendingErrors.push_back("Preferences database " + Quoted(file) + " is damaged (" + problem + "); moved it to " +
                                Quoted(movedAside) + " and started a fresh one");
        result = TryOpen(file, problem);
      } else {
        result = OpenResult::Failed;
      }
    }
    if (result != OpenResult::Ok) {
      // A file that cannot be written may still be read: the player's progress
      // shows, and what this session earns stays in memory.
      std::error_code ec;
      std::string readProblem;
      if (result == OpenResult::Failed && std::filesystem::is_regular_file(file, ec) &&
          OpenReadOnlyCopy(file, readProblem)) {
        pendingErrors.push_back("Preferences database " + Quoted(file) + " cannot be written (" + problem +
                                "); its entries are read, and this session's changes are kept in memory only");
        return false;
      }
      pendingErrors.push_back("Preferences database " + Quoted(file) + " cannot be opened (" + problem +
                              "); preferences are kept in memory for this session only");
      OpenMemoryDb();
      return false;
    }
    return true;
  }

  // Damage found after opening (the file changed under us, or a bad sector):
  // the same treatment as at opening, then the caller retries once.
  bool RecoverFromDamage() {
    if (!persistent) return false;
    std::string file = path;
    CloseDamaged();
    if (!MoveAside(file)) {
      pendingErrors.push_back("Preferences are kept in memory for this session only");
      OpenMemoryDb();
      return true;
    }
    pendingErrors.push_back("Preferences database " + Quoted(file) + " turned out damaged; moved it to " +
                            Quoted(movedAside) + " and started a fresh one");
    std::string problem;
    if (TryOpen(file, problem) != OpenResult::Ok) {
      pendingErrors.push_back("Preferences database " + Quoted(file) + " cannot be opened (" + problem +
                              "); preferences are kept in memory for this session only");
      OpenMemoryDb();
    }
    return true;
  }

  // ---------------------------------------------------------------- [SECTION] statements

  static void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }

  // What a failed write was about, for its log line; a key without data
  // (a default string_view) means the write was not about one key.
  static std::string WriteSubject(const char* verb, std::string_view key) {
    std::string subject = verb;
    if (key.data()) subject += " " + Quoted(key);
    return subject;
  }

  // One write statement, committed on its own. `bind` fills the parameters.
  template <class Bind>
  bool Write(sqlite3_stmt* Impl::*which, std::string_view key, const char* verb, Bind bind) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      sqlite3_stmt* stmt = this->*which;
      if (!stmt) {
        pendingErrors.push_back("Preferences are closed; could not " + WriteSubject(verb, key));
        return false;
      }
      bind(stmt);
      int rc = sqlite3_step(stmt);
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      if (rc == SQLITE_DONE) {
        if (persistent) StoredFiles::Committed();
        return true;
      }
      if (attempt == 0 && IsDamageCode(rc) && RecoverFromDamage()) continue;
      if (attempt == 0 && !IsDamageCode(rc) && MoveToMemoryAfterFailedWrite()) continue;
      pendingErrors.push_back("Preferences could not " + WriteSubject(verb, key) + ": " + DbMessage());
      return false;
    }
    return false;
  }

  // Reads the entry of `key`; `read` sees the statement positioned on the row.
  template <class OnRow>
  void Read(sqlite3_stmt* Impl::*which, std::string_view key, OnRow read) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      sqlite3_stmt* stmt = this->*which;
      if (!stmt) return;
      BindKey(stmt, key);
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) read(stmt);
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
      if (attempt == 0 && IsDamageCode(rc) && RecoverFromDamage()) continue;
      pendingErrors.push_back("Preferences could not read " + Quoted(key) + ": " + DbMessage());
      return;
    }
  }
};

// ---------------------------------------------------------------- [SECTION] public operations

PreferencesStore::PreferencesStore() : impl(std::make_unique<Impl>()) {}
PreferencesStore::~PreferencesStore() = default;

bool PreferencesStore::Open(const std::string& file) {
  Impl::Session s(*impl);
  return s->OpenFile(file);
}

bool PreferencesStore::OpenForReading(const std::string& file, std::string* error) {
  Impl::Session s(*impl);
  s->CloseDb();
  s->path = file;
  std::string problem;
  if (s->OpenReadOnlyCopy(file, problem)) return true;
  if (error) *error = problem;
  return false;
}

void PreferencesStore::OpenInMemory() {
  Impl::Session s(*impl);
  s->path.clear();
  s->OpenMemoryDb();
}

void PreferencesStore::Close() {
  Impl::Session s(*impl);
  s->CloseDb();
}

bool PreferencesStore::IsOpen() const {
  Impl::Session s(*impl);
  return s->db != nullptr;
}

bool PreferencesStore::IsPersistent() const {
  Impl::Session s(*impl);
  return s->db != nullptr && s->persistent;
}

std::string PreferencesStore::path() const {
  Impl::Session s(*impl);
  return s->path;
}

std::string PreferencesStore::lastMovedAside() const {
  Impl::Session s(*impl);
  return s->movedAside;
}

bool PreferencesStore::SetInt(std::string_view key, int32_t value) {
  Impl::Session s(*impl);
  return s->Write(&Impl::setStmt, key, "store", [&](sqlite3_stmt* stmt) {
    Impl::BindKey(stmt, key);
    sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(stmt, 3, value);
  });
}

bool PreferencesStore::SetFloat(std::string_view key, float value) {
  Impl::Session s(*impl);
  return s->Write(&Impl::setStmt, key, "store", [&](sqlite3_stmt* stmt) {
    Impl::BindKey(stmt, key);
    sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Float));
    // SQLite keeps a NaN as NULL; the reader turns NULL back into NaN.
    sqlite3_bind_double(stmt, 3, static_cast<double>(value));
  });
}

bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
  Impl::Session s(*impl);
  return s->Write(&Impl::setStmt, key, "store", [&](sqlite3_stmt* stmt) {
    Impl::BindKey(stmt, key);
    sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Text));
    sqlite3_bind_text(stmt, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
  Impl::Session s(*impl);
  int32_t result = defaultValue;
  s->Read(&Impl::getStmt, key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_int(stmt, 0) != static_cast<int>(Kind::Int)) return;
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return;
    sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return;
    result = static_cast<int32_t>(v);
  });
  return result;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
  Impl::Session s(*impl);
  float result = defaultValue;
  s->Read(&Impl::getStmt, key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_int(stmt, 0) != static_cast<int>(Kind::Float)) return;
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_FLOAT:
      case SQLITE_INTEGER:
        result = static_cast<float>(sqlite3_column_double(stmt, 1));
        break;
      case SQLITE_NULL:
        result = std::numeric_limits<float>::quiet_NaN();
        break;
      default:
        break;
    }
  });
  return result;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
  Impl::Session s(*impl);
  std::string result(defaultValue);
  s->Read(&Impl::getStmt, key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_int(stmt, 0) != static_cast<int>(Kind::Text)) return;
    int type = sqlite3_column_type(stmt, 1);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return;
    const void* data =
        type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 1)) : sqlite3_column_blob(stmt, 1);
    int size = sqlite3_column_bytes(stmt, 1);
    result.assign(data ? static_cast<const char*>(data) : "", data ? static_cast<size_t>(size) : 0);
  });
  return result;
}

std::vector<PreferencesStore::Entry> PreferencesStore::Entries() const {
  Impl::Session s(*impl);
  std::vector<Entry> entries;
  if (!s->db) return entries;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(s->db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
    s->pendingErrors.push_back("Preferences could not list their entries: " + s->DbMessage());
    return entries;
  }
  auto columnText = [stmt](int column) {
    const void* data = sqlite3_column_type(stmt, column) == SQLITE_BLOB
                           ? sqlite3_column_blob(stmt, column)
                           : static_cast<const void*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
  };
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Entry e;
    e.key = columnText(0);
    switch (sqlite3_column_int(stmt, 1)) {
      case static_cast<int>(Kind::Int):
        e.kind = EntryKind::Int;
        e.value = std::to_string(sqlite3_column_int64(stmt, 2));
        break;
      case static_cast<int>(Kind::Float): {
        e.kind = EntryKind::Float;
        if (sqlite3_column_type(stmt, 2) == SQLITE_NULL) {
          e.value = "nan";
        } else {
          char buf[32];
          auto res = FloatToChars(buf, buf + sizeof buf, static_cast<float>(sqlite3_column_double(stmt, 2)));
          e.value.assign(buf, res.ptr);
        }
        break;
      }
      default:
        e.kind = EntryKind::Text;
        e.value = columnText(2);
        break;
    }
    entries.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) s->pendingErrors.push_back("Preferences could not list their entries: " + s->DbMessage());
  sqlite3_finalize(stmt);
  return entries;
}

bool PreferencesStore::HasKey(std::string_view key) const {
  Impl::Session s(*impl);
  bool found = false;
  s->Read(&Impl::hasStmt, key, [&](sqlite3_stmt*) { found = true; });
  return found;
}

bool PreferencesStore::DeleteKey(std::string_view key) {
  Impl::Session s(*impl);
  return s->Write(&Impl::deleteStmt, key, "delete", [&](sqlite3_stmt* stmt) { Impl::BindKey(stmt, key); });
}

bool PreferencesStore::DeleteAll() {
  Impl::Session s(*impl);
  return s->Write(&Impl::deleteAllStmt, std::string_view{}, "delete every key", [](sqlite3_stmt*) {});
}

bool PreferencesStore::Save() {
  Impl::Session s(*impl);
  if (!s->db) return false;
  if (!s->persistent) return true;
  int rc = sqlite3_wal_checkpoint_v2(s->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    s->pendingErrors.push_back("Preferences could not fold their log into " + Quoted(s->path) + ": " + s->DbMessage());
    return false;
  }
  return true;
}

}  // namespace Gs
