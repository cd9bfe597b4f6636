/*
 * Forwards each preference call to one shared store, which Store() opens on demand. The data
 * folder's generation number tells whether the open store still belongs to the current folder;
 * when it differs, the store is reopened under a mutex. Close() resets that number, so a later
 * call opens the store again.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

#include "engine/platform/AppPaths.h"
#include "engine/prefs/PreferencesStore.h"

namespace Gs {

namespace {

// Marks a store that is not open; it must never equal a real generation, or Store() would skip
// opening.
constexpr uint64_t kNotOpened = std::numeric_limits<uint64_t>::max();

struct Shared {
  std::mutex openMutex;
  std::atomic<uint64_t> openedGeneration{kNotOpened};
  PreferencesStore store;
};

// Never destroyed: code running at exit may still read or write preferences.
// The connection is closed by an exit hook instead, which also folds the log.
Shared& SharedState() {
  // The initializer runs once, so the exit hook is registered once too.
  static Shared* shared = [] {
    auto* s = new Shared;
    std::atexit([] { PlayerPrefs::Close(); });
    return s;
  }();
  return *shared;
}

}  // namespace

PreferencesStore& PlayerPrefs::Store() {
  Shared& s = SharedState();
  uint64_t generation = Application::DataDirGeneration();
  // The usual path takes no lock here; the acquire pairs with the release store below, so a
  // matching generation means the opening is visible too.
  if (s.openedGeneration.load(std::memory_order_acquire) == generation) return s.store;
  std::lock_guard lock(s.openMutex);
  // Read again, since the folder may have changed, or another thread may have finished opening,
  // while this one waited for the mutex.
  generation = Application::DataDirGeneration();
  if (s.openedGeneration.load(std::memory_order_relaxed) != generation) {
    std::string folder = Application::persistentDataPath();
    std::error_code ec;
    if (!folder.empty()) {
      s.store.Open((std::filesystem::path(folder) / kFileName).string());
    } else if (const std::string candidate = Application::DataDirCandidate();
               !candidate.empty() && std::filesystem::is_regular_file(std::filesystem::path(candidate) / kFileName, ec)) {
      // A folder that cannot be written still holds the player's progress: it is
      // read, and the store keeps this session's changes in memory.
      s.store.Open((std::filesystem::path(candidate) / kFileName).string());
    } else {
      s.store.OpenInMemory();
    }
    // Published last, so no thread takes the fast path to a half-opened store. It is recorded
    // whatever Open returned, so a failed open is not repeated on each call.
    s.openedGeneration.store(generation, std::memory_order_release);
  }
  return s.store;
}

void PlayerPrefs::Close() {
  Shared& s = SharedState();
  std::lock_guard lock(s.openMutex);
  s.store.Close();
  s.openedGeneration.store(kNotOpened, std::memory_order_release);
}

// The store's success result is dropped here and in the other writing calls.
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Save(); }

}  // namespace Gs
