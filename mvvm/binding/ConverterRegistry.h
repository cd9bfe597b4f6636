// ConverterRegistry: value converters that bindings use when a property's
// type differs from its target's (an int score shown in a text). Registered
// by (from, to) type pair; the binding service bundle installs the text
// converters. Main thread only.
#pragma once
#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <utility>

namespace Mvvm {

class ConverterRegistry {
 public:
  template <class From, class To>
  void Register(std::function<To(const From&)> convert) {
    converters.insert_or_assign(Key{typeid(From), typeid(To)}, std::any(std::move(convert)));
  }
  // The converter from From to To, or nullptr.
  template <class From, class To>
  const std::function<To(const From&)>* Find() const {
    auto it = converters.find(Key{typeid(From), typeid(To)});
    if (it == converters.end()) return nullptr;
    return std::any_cast<std::function<To(const From&)>>(&it->second);
  }

  // Integers, floating point and bool to std::string: decimal integers, the
  // shortest text that reads back as the same float or double ("2.5", "3"),
  // "true" / "false".
  void RegisterTextConverters();

  static std::string ToText(long long value);
  static std::string ToText(unsigned long long value);
  static std::string ToText(double value);
  static std::string ToText(float value);

 private:
  using Key = std::pair<std::type_index, std::type_index>;
  std::map<Key, std::any> converters;
};

}  // namespace Mvvm
