// BundleScramble: the reversible scrambling of content bundles.
//
// A bundle's first bytes are combined by XOR with a 27-character ASCII key,
// one key character per byte, the key restarting after its last character.
// The operation is its own inverse, so the packer and the loader use the same
// call. The key is a build setting shared by the packer and the game
// (GAPSTRIDE_BUNDLE_KEY); it is never printed or logged. SetKey replaces it
// at run time (tests, tools reading a key file).
//
// Threading: every function may be called from any thread; a key change is
// seen by calls that start after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Gs {

class BundleScramble {
 public:
  BundleScramble() = delete;

  static constexpr size_t kKeyLength = 27;
  // Bytes scrambled at the head of every bundle but the manifest.
  static constexpr size_t kHeadBytes = 50;

  // XOR of the first min(size, limit) bytes with the key, in place.
  static void Apply(std::span<uint8_t> data, size_t limit);
  // The bundle form: the first kHeadBytes bytes.
  static void ApplyHead(std::span<uint8_t> data) { Apply(data, kHeadBytes); }
  // The whole-file form.
  static void ApplyFull(std::span<uint8_t> data) { Apply(data, data.size()); }

  // Replaces the key; refused (false, key unchanged) unless it is exactly
  // kKeyLength printable ASCII characters.
  static bool SetKey(std::string_view key);
  // Back to the build setting's key.
  static void ResetKey();
};

}  // namespace Gs
