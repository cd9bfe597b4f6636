/*
 * Builds JSON objects and renders them as text. Set keeps the pairs in a vector, which fixes the
 * output order, and a map from name to vector position, which finds a repeated name without a
 * scan. Rendering appends to one string passed down through JsonProperty::AppendTo, so nested
 * values write straight into it.
 */
#include "framework/json/JsonObject.h"

namespace VoGameFramework::Json {

void AppendQuoted(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    // Unsigned, so UTF-8 bytes of 0x80 and above fail the c < 0x20 test and pass through
    // unchanged.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void JsonObject::Set(std::string_view name, JsonProperty value) {
  everSet = true;
  auto it = index.find(std::string(name));
  if (it != index.end()) {
    properties[it->second].second = std::move(value);
    return;
  }
  // The size before the append is the new pair's position, so the map entry comes first.
  index.emplace(std::string(name), properties.size());
  properties.emplace_back(std::string(name), std::move(value));
}

std::string JsonObject::ToString() const {
  std::string out;
  AppendTo(out);
  return out;
}

std::string JsonObject::ToString(std::string_view) const { return ToString(); }

void JsonObject::AppendTo(std::string& out) const {
  out += '{';
  for (size_t i = 0; i < properties.size(); ++i) {
    if (i > 0) out += ',';
    AppendQuoted(properties[i].first, out);
    out += ": ";
    properties[i].second.AppendTo(out);
  }
  out += '}';
}

}  // namespace VoGameFramework::Json
