/*
 * Turns values into typed JSON properties and writes them out as text. The SetValue overloads
 * reset the property before setting the type and the field that goes with it, and AppendTo picks
 * the field by that type. Numbers travel through text: NumberToText formats them, SetNumberText
 * parses the result into a double, and AppendTo formats that double again.
 */
#include "framework/json/JsonProperty.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/FloatChars.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Extensions.h"
#include "framework/json/JsonObject.h"

namespace VoGameFramework::Json {

namespace {

// The general number format: the shortest digits that read back, in fixed
// notation when the decimal exponent is in (-5, 15), else d.dddE+XX.
template <class T>
std::string FloatText(T value) {
  // NaN and the infinities have no digits or exponent to take apart, so they leave before the
  // parsing below.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [end, ec] = Gs::FloatToCharsScientific(buffer, buffer + sizeof buffer, value);
  std::string_view sci(buffer, static_cast<size_t>(end - buffer));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e = sci.find('e');
  std::string digits;
  // Dropping the point leaves bare digits, the first worth 10^exponent: 1234.5 arrives as
  // 1.2345e+03 and gives 12345 with exponent 3.
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  std::string out = negative ? "-" : "";
  if (exponent > -5 && exponent < 15) {
    if (exponent < 0) {
      out += "0.";
      // 0.00012 has digits 12 and exponent -4, so three zeros follow the point.
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      size_t intDigits = static_cast<size_t>(exponent) + 1;
      // 1500 has digits 15 and exponent 3, so two zeros fill up the four integer digits; 1234.5 is
      // split after its fourth digit instead.
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += '.';
        out += digits.substr(intDigits);
      }
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int a = exponent < 0 ? -exponent : exponent;
    // Pads the exponent to at least two digits: 0.00001 gives 1E-05.
    if (a < 10) out += '0';
    out += std::to_string(a);
  }
  return out;
}

}  // namespace

std::string NumberToText(double value) { return FloatText(value); }
// Formatting as float keeps the digits short: 0.1f gives 0.1, where widening to double first would
// give 0.10000000149011612.
std::string NumberToText(float value) { return FloatText(value); }
std::string NumberToText(long long value) { return std::to_string(value); }
std::string NumberToText(unsigned long long value) { return std::to_string(value); }

void JsonProperty::SetValue(std::nullptr_t) { *this = JsonProperty(); }

void JsonProperty::SetValue(std::string value) {
  *this = JsonProperty();
  type = JsonPropertyType::String;
  text = std::move(value);
}

void JsonProperty::SetValue(const char* value) {
  // Building a std::string from a null pointer is undefined, so null becomes the Null value.
  if (!value) {
    SetValue(nullptr);
  } else {
    SetValue(std::string(value));
  }
}

void JsonProperty::SetValue(std::shared_ptr<JsonObject> value) {
  *this = JsonProperty();
  // Returning before the type is set keeps a null pointer from being typed Object, which AppendTo
  // would dereference.
  if (!value) return;
  type = JsonPropertyType::Object;
  object = std::move(value);
}

// The copy is made before the reset. It is shallow: objects nested inside it are still shared with
// the original.
void JsonProperty::SetValue(const JsonObject& value) { SetValue(std::make_shared<JsonObject>(value)); }

void JsonProperty::SetValue(std::vector<JsonProperty> value) {
  std::vector<JsonProperty> list = std::move(value);  // `value` may live inside *this
  *this = JsonProperty();
  type = JsonPropertyType::Array;
  items = std::move(list);
}

void JsonProperty::SetValue(bool value) {
  *this = JsonProperty();
  type = JsonPropertyType::Bool;
  flag = value;
}

void JsonProperty::SetNumberText(const std::string& numberText) {
  double parsed = 0;
  // Parsing comes before the reset, so a failed parse throws with the old value intact.
  if (!Core::Extensions::DoubleTryParse(numberText, parsed)) throw Core::ArgumentException("错误的参数类型!");
  *this = JsonProperty();
  type = JsonPropertyType::Number;
  number = parsed;
}

std::string JsonProperty::ToString() const {
  std::string out;
  AppendTo(out);
  return out;
}

std::string JsonProperty::ToString(std::string_view) const { return ToString(); }

void JsonProperty::AppendTo(std::string& out) const {
  switch (type) {
    case JsonPropertyType::String:
      AppendQuoted(text, out);
      break;
    case JsonPropertyType::Object:
      // The shared object is read at render time, so changes made to it after SetValue show up in
      // the text.
      object->AppendTo(out);
      break;
    case JsonPropertyType::Array:
      out += '[';
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        items[i].AppendTo(out);
      }
      out += ']';
      break;
    case JsonPropertyType::Number:
      out += NumberToText(number);
      break;
    case JsonPropertyType::Bool:
      out += flag ? "true" : "false";
      break;
    case JsonPropertyType::Null:
      out += "null";
      break;
  }
}

}  // namespace VoGameFramework::Json
