// Arbitrary bytes as the game's scene file, loaded the way the program loads
// it (from a file, every root parsed before any is built, the game's
// component types registered): a refusal says why and leaves nothing in the
// scene; whatever builds is destroyed with its engine.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/classic/ClassicTypes.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameShellTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    Gs::Debug::SetConsoleEcho(false);
    RegisterShellTypes();
    RegisterClassicTypes();
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    static std::string path = (base / ("gapstride_fuzz_scene_" + std::to_string(::getpid()) + ".json")).string();
    std::atexit([] { std::remove(path.c_str()); });
    return path;
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Gs::Engine engine;
  const size_t before = engine.objectCount();
  std::string error;
  if (!LoadGameScene(file, &error)) {
    if (error.empty()) std::abort();
    if (engine.objectCount() != before) std::abort();  // a refused file leaves nothing behind
  }
  return 0;
}
