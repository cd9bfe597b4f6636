// JsonProperty: one JSON value, typed by what it was given: nothing (Null),
// text (String), a JsonObject (Object), a list of properties (Array), a bool
// (Bool), or anything else, which is turned into its text and read as a
// number (Number) — text that is not a number throws ArgumentException
// "错误的参数类型!". Write-only: it renders JSON text, it never parses it.
#pragma once
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/json/JsonPropertyType.h"

namespace VoGameFramework::Json {

class JsonObject;

class JsonProperty {
 public:
  JsonProperty() = default;  // Null
  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, JsonProperty>) JsonProperty(T&& value) { SetValue(std::forward<T>(value)); }

  void SetValue(std::nullptr_t);
  void SetValue(std::string value);
  void SetValue(std::string_view value) { SetValue(std::string(value)); }
  void SetValue(const char* value);
  // An object is held by reference, as given (nullptr gives Null) ...
  void SetValue(std::shared_ptr<JsonObject> value);
  // ... or as a copy.
  void SetValue(const JsonObject& value);
  void SetValue(std::vector<JsonProperty> value);
  void SetValue(bool value);
  // Numbers and anything else with a text form (operator<<).
  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, bool>) &&
      (std::is_arithmetic_v<std::decay_t<T>> ||
       requires(std::ostream & os, const T& v) { os << v; }) void SetValue(const T& value) {
    if constexpr (std::is_arithmetic_v<std::decay_t<T>> && !std::is_same_v<std::decay_t<T>, char>) {
      SetNumberText(NumberText(value));
    } else {
      std::ostringstream stream;
      stream.imbue(std::locale::classic());
      stream << value;
      SetNumberText(stream.str());
    }
  }

  JsonPropertyType Type() const { return type; }

  // The JSON text of the value; `format` has no effect.
  std::string ToString() const;
  std::string ToString(std::string_view format) const;
  void AppendTo(std::string& out) const;

 private:
  template <class T>
  static std::string NumberText(T value);
  void SetNumberText(const std::string& text);

  JsonPropertyType type = JsonPropertyType::Null;
  std::string text;
  std::shared_ptr<JsonObject> object;
  std::vector<JsonProperty> items;
  bool flag = false;
  double number = 0;
};

// The shortest text that reads back as `value` ("Infinity", "-Infinity", "NaN" for the others).
std::string NumberToText(double value);
std::string NumberToText(float value);
std::string NumberToText(long long value);
std::string NumberToText(unsigned long long value);

template <class T>
std::string JsonProperty::NumberText(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    if constexpr (std::is_same_v<T, float>) {
      return NumberToText(value);
    } else {
      return NumberToText(static_cast<double>(value));
    }
  } else if constexpr (std::is_signed_v<T>) {
    return NumberToText(static_cast<long long>(value));
  } else {
    return NumberToText(static_cast<unsigned long long>(value));
  }
}

}  // namespace VoGameFramework::Json
