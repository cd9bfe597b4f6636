// Opening arbitrary bytes as the preference store's database file, the way
// the game does at start (damage found is moved aside, a file that cannot be
// written is read into memory) and the way --dump-prefs does (read only,
// nothing changed). Whatever opens must list its entries, take a write and
// give it back. The files live in /dev/shm when there is one, so the store's
// syncs cost nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  static fs::path made;
  fs::path dir = base / ("gapstride_fuzz_store_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  made = dir;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(made, ignored);
  });
  return dir;
}

void Write(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    Gs::Debug::SetConsoleEcho(false);
    return Folder();
  }();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const fs::path file = dir / "preferences.db";

  Write(file, data, size);
  {
    Gs::PreferencesStore reader;
    std::string error;
    if (reader.OpenForReading(file.string(), &error)) {
      (void)reader.Entries();
      if (!reader.SetInt("FuzzKey", 7) || reader.GetInt("FuzzKey") != 7) std::abort();
    } else if (error.empty()) {
      std::abort();  // a refusal says why
    }
  }
  {
    Gs::PreferencesStore store;
    store.Open(file.string());
    if (!store.IsOpen()) std::abort();  // the game always gets a store
    for (const auto& e : store.Entries()) (void)store.GetString(e.key);
    if (!store.SetInt("CherryCount", 244) || store.GetInt("CherryCount") != 244) std::abort();
    if (!store.SetString("Note", "x") || store.GetString("Note") != "x") std::abort();
  }
  return 0;
}
