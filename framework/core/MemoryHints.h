// MemoryHints: advice to the operating system about large buffers.
#pragma once
#include <cstddef>

namespace VoGameFramework::Core {

class MemoryHints {
 public:
  MemoryHints() = delete;

  // Asks for huge pages behind the whole pages of [data, data + bytes), for
  // buffers of a few megabytes or more that are written soon after (big CSV
  // tables): far fewer page faults and TLB misses. Call it before the memory
  // is first touched. Only a hint: nothing happens where the system has no
  // such pages, or for small buffers.
  static void AdviseHugePages(const void* data, size_t bytes);
};

}  // namespace VoGameFramework::Core
