/*
 * XORs the start of a buffer with a repeating key kept in one mutex-guarded state. That state
 * begins with the build's key, checked at compile time; SetKey applies the same two checks at run
 * time before replacing it. Undoing a scramble takes the same key and the same limit, counted from
 * the same first byte.
 */
#include "engine/bundle/BundleScramble.h"

#include <array>
#include <mutex>

#include "BundleKeyConfig.h"  // generated from the build setting

#ifndef GAPSTRIDE_BUNDLE_KEY
#error "GAPSTRIDE_BUNDLE_KEY must be defined by the build (27 ASCII characters)"
#endif

namespace Gs {

namespace {

constexpr std::string_view kBuildKey = GAPSTRIDE_BUNDLE_KEY;
constexpr bool IsPrintableAscii(std::string_view key) {
  for (char c : key) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}
static_assert(kBuildKey.size() == BundleScramble::kKeyLength, "GAPSTRIDE_BUNDLE_KEY must have 27 characters");
static_assert(IsPrintableAscii(kBuildKey), "GAPSTRIDE_BUNDLE_KEY must be printable ASCII");

struct KeyState {
  std::mutex mutex;
  std::array<uint8_t, BundleScramble::kKeyLength> key{};
  KeyState() { Set(kBuildKey); }
  // Reads kKeyLength characters without a length check, so callers must have validated k first.
  void Set(std::string_view k) {
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(k[i]);
  }
};

KeyState& State() {
  static KeyState state;
  return state;
}

bool IsValidKey(std::string_view key) { return key.size() == BundleScramble::kKeyLength && IsPrintableAscii(key); }

}  // namespace

void BundleScramble::Apply(std::span<uint8_t> data, size_t limit) {
  const size_t n = data.size() < limit ? data.size() : limit;
  if (n == 0) return;
  std::array<uint8_t, kKeyLength> key;
  {
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    // Working on a copy gives the whole buffer one key, even if SetKey runs meanwhile.
    key = s.key;
  }
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    data[i] ^= key[k];
    // For a 50-byte head, byte 26 uses key[26], byte 27 wraps to key[0] and byte 49 uses key[22].
    if (++k == kKeyLength) k = 0;
  }
}

bool BundleScramble::SetKey(std::string_view key) {
  if (!IsValidKey(key)) return false;
  KeyState& s = State();
  std::lock_guard lock(s.mutex);
  s.Set(key);
  return true;
}

void BundleScramble::ResetKey() {
  KeyState& s = State();
  std::lock_guard lock(s.mutex);
  s.Set(kBuildKey);
}

}  // namespace Gs
