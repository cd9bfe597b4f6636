// Material: named float properties a graphic hands to the renderer. The
// renderer knows one: "_rate", the grey-out amount (0 = normal colours,
// 1 = fully grey, values between blend the two). Main thread only.
#pragma once
#include <string>
#include <unordered_map>

namespace Gs {

class Material {
 public:
  Material() = default;
  explicit Material(std::string n) : name(std::move(n)) {}

  std::string name;

  void SetFloat(const std::string& property, float value) { floats[property] = value; }
  // The property's value, or 0 when it was never set.
  float GetFloat(const std::string& property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
  }
  bool HasProperty(const std::string& property) const { return floats.count(property) != 0; }

  // The grey-out property the renderer reads.
  static constexpr const char* kGreyRate = "_rate";

 private:
  std::unordered_map<std::string, float> floats;
};

}  // namespace Gs
