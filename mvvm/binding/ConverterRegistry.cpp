/*
 * Formats numbers as text through one template that the ToText overloads share; the registered
 * number converters go through those overloads too, so bound text and direct calls agree.
 */
#include "mvvm/binding/ConverterRegistry.h"

#include <charconv>
#include <cstdint>
#include <type_traits>

#include "engine/core/FloatChars.h"

namespace Mvvm {

namespace {
template <class T>
std::string Chars(T value) {
  char buffer[64];
  std::to_chars_result written;
  if constexpr (std::is_floating_point_v<T>) {
    written = Gs::FloatToChars(buffer, buffer + sizeof buffer, value);
  } else {
    written = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  // No terminating null is written, so written.ptr marks the end of the text; a failed conversion
  // gives an empty string.
  if (written.ec != std::errc()) return {};
  return std::string(buffer, written.ptr);
}

// T must be the exact property type, since Find matches type pairs exactly; Wide picks the ToText
// overload, as a plain int would be ambiguous.
template <class T, class Wide>
void AddInteger(ConverterRegistry& registry) {
  registry.Register<T, std::string>([](const T& v) { return ConverterRegistry::ToText(static_cast<Wide>(v)); });
}
}  // namespace

std::string ConverterRegistry::ToText(long long value) { return Chars(value); }
std::string ConverterRegistry::ToText(unsigned long long value) { return Chars(value); }
std::string ConverterRegistry::ToText(double value) { return Chars(value); }
// Kept apart from double: 0.1f widened first would print as 0.10000000149011612.
std::string ConverterRegistry::ToText(float value) { return Chars(value); }

// Replaces converters already registered for these pairs, so custom ones must be registered
// afterwards.
void ConverterRegistry::RegisterTextConverters() {
  AddInteger<short, long long>(*this);
  AddInteger<int, long long>(*this);
  AddInteger<long, long long>(*this);
  AddInteger<long long, long long>(*this);
  AddInteger<unsigned short, unsigned long long>(*this);
  AddInteger<unsigned, unsigned long long>(*this);
  AddInteger<unsigned long, unsigned long long>(*this);
  AddInteger<unsigned long long, unsigned long long>(*this);
  Register<float, std::string>([](const float& v) { return ToText(v); });
  Register<double, std::string>([](const double& v) { return ToText(v); });
  Register<bool, std::string>([](const bool& v) { return std::string(v ? "true" : "false"); });
}

}  // namespace Mvvm
