// TextAsset: the bytes of a text-like asset (plain text, CSV, JSON, XML).
// Unloading its bundle together with its objects empties it. Main thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Gs {

class TextAsset {
 public:
  TextAsset(std::string assetName, std::vector<uint8_t> data) : name(std::move(assetName)), bytes(std::move(data)) {}
  std::string name;
  std::vector<uint8_t> bytes;
  // The bytes as text (no decoding; the text is UTF-8 by convention).
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
  bool IsUnloaded() const { return unloaded; }
  void MarkUnloaded() {
    bytes.clear();
    bytes.shrink_to_fit();
    unloaded = true;
  }

 private:
  bool unloaded = false;
};

}  // namespace Gs
