// JsonObject: builds a JSON object's text from name/value pairs, in the order
// names were first set; setting a name again replaces its value in place.
//   JsonObject o; o["a"] = 1; o["b"] = "x";   // {"a": 1,"b": "x"}
// Write-only: it renders JSON text, it never parses it.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/json/JsonProperty.h"

namespace VoGameFramework::Json {

class JsonObject {
 public:
  // What obj[name] gives: only assignable.
  class Setter {
   public:
    template <class T>
    Setter& operator=(T&& value) {
      owner.Set(name, JsonProperty(std::forward<T>(value)));
      return *this;
    }

   private:
    friend class JsonObject;
    Setter(JsonObject& o, std::string_view n) : owner(o), name(n) {}
    JsonObject& owner;
    std::string name;
  };

  Setter operator[](std::string_view name) { return Setter(*this, name); }
  // Adds the pair, or replaces the value of an existing name.
  void Set(std::string_view name, JsonProperty value);

  // True while no property was ever set.
  bool IsNull() const { return !everSet; }
  size_t Count() const { return properties.size(); }

  // The JSON text; `format` has no effect.
  std::string ToString() const;
  std::string ToString(std::string_view format) const;
  void AppendTo(std::string& out) const;

 private:
  std::vector<std::pair<std::string, JsonProperty>> properties;
  std::unordered_map<std::string, size_t> index;
  bool everSet = false;
};

// Appends `text` as a quoted JSON string.
void AppendQuoted(std::string_view text, std::string& out);

}  // namespace VoGameFramework::Json
