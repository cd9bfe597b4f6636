// BitCast<To>(from): the object representation of `from` read as a To, as
// std::bit_cast does, on standard libraries that do not have std::bit_cast
// yet (libc++ 13, the browser build's). Both types the same size and
// trivially copyable, as there; To must also be default-constructible (the
// copy needs somewhere to land), on every toolchain alike, so code that
// builds on one builds on all. Header only, no state.
#pragma once
#include <cstring>
#include <type_traits>
#if __has_include(<bit>)
#include <bit>
#endif

namespace Gs {

namespace Detail {
// The portable form, kept reachable so tests run it on every toolchain.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From> &&
           std::is_trivially_default_constructible_v<To>)
To BitCastByCopy(const From& from) noexcept {
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}
}  // namespace Detail

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From> &&
           std::is_trivially_default_constructible_v<To>)
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return Detail::BitCastByCopy<To>(from);
#endif
}

}  // namespace Gs
