// Md5: an incremental MD5 digest (OpenSSL's libcrypto underneath; no OpenSSL
// type in this header). Feed it with Update, read it once with FinalHex.
// One object per thread at a time; independent objects on any threads.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Gs {

// Frees the calling thread's libcrypto state (its error queue and the like)
// now rather than when the thread ends; libcrypto makes it again on demand.
// Worker threads call it when done with a job: a pool thread may still be
// ending while the process exits, and its state would then be reported as a
// leak. Any thread.
void ReleaseCryptoThreadState();

class Md5 {
 public:
  Md5();
  // Off the main thread, also releases the thread's libcrypto state.
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Update(const void* data, size_t length);
  // The 16 digest bytes; the object is spent afterwards.
  std::array<uint8_t, 16> Final();
  // The digest as 32 lowercase hexadecimal digits.
  std::string FinalHex();

  // The digest of a whole text, as lowercase hex.
  static std::string HexOf(std::string_view bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace Gs
