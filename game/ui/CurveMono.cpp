/*
 * Turns a curve's template JSON into an AnimationCurve and throws on input it does not accept.
 * ApplyTemplateProperties reads the key fields through Number and the two modes through Wrap. The
 * member `curve` is replaced only after everything has passed, so a throw leaves the former curve
 * in place.
 */
#include "game/ui/CurveMono.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An absent optional field counts as 0. Infinities come as texts, because JSON has no number for
// them, and are accepted only where the caller allows it, which is for tangents.
float Number(const nlohmann::json& key, const char* field, bool required, bool allowInfinite) {
  auto it = key.find(field);
  if (it == key.end()) {
    if (required) throw std::invalid_argument(std::string("curve key without \"") + field + "\"");
    return 0;
  }
  if (allowInfinite && it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  if (!it->is_number()) throw std::invalid_argument(std::string("curve key field \"") + field + "\" is not a number");
  float value = it->get<float>();
  // A JSON number beyond the range of float, such as 1e39, can turn infinite on the way to float
  // and is stopped here.
  if (!std::isfinite(value))
    throw std::invalid_argument(std::string("curve key field \"") + field + "\" is not finite");
  return value;
}

Gs::WrapMode Wrap(const nlohmann::json& props, const char* field) {
  auto it = props.find(field);
  // Only an absent field falls back to Clamp; a misspelt mode throws below.
  if (it == props.end()) return Gs::WrapMode::Clamp;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + field + "\" is not a text");
  const std::string& s = it->get_ref<const std::string&>();
  if (s == "Clamp") return Gs::WrapMode::Clamp;
  if (s == "Loop") return Gs::WrapMode::Loop;
  if (s == "PingPong") return Gs::WrapMode::PingPong;
  if (s == "ClampForever") return Gs::WrapMode::ClampForever;
  throw std::invalid_argument(std::string("unknown ") + field + " \"" + s + "\"");
}

}  // namespace

void CurveMono::ApplyTemplateProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("curve properties are not an object");
  std::vector<Gs::Keyframe> keys;
  if (auto it = properties.find("keys"); it != properties.end()) {
    if (!it->is_array()) throw std::invalid_argument("curve \"keys\" is not a list");
    // Checked before the first key is read: 4096 keys pass, 4097 are refused.
    if (it->size() > kMaxKeys) throw std::invalid_argument("curve has too many keys");
    for (const nlohmann::json& key : *it) {
      if (!key.is_object()) throw std::invalid_argument("curve key is not an object");
      keys.emplace_back(Number(key, "time", true, false), Number(key, "value", true, false),
                        Number(key, "inTangent", false, true), Number(key, "outTangent", false, true));
    }
  }
  Gs::AnimationCurve built(std::move(keys));
  built.preWrapMode = Wrap(properties, "preWrapMode");
  built.postWrapMode = Wrap(properties, "postWrapMode");
  curve = std::move(built);
}

// Without keys there is no last index to read, hence the test.
float CurveMono::LastKeyTime() const { return curve.length() > 0 ? curve[curve.length() - 1].time : 0; }
