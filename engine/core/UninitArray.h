// MakeUninitArray<T>(n): a unique_ptr<T[]> of n default-initialised
// elements, for buffers that are written before they are read. It is what
// std::make_unique_for_overwrite<T[]> gives, on standard libraries that lack
// it (libc++ 13, the browser build's); for trivial T the memory is left
// unwritten, so a large block costs no page touches until it is filled.
// Header only, no state.
#pragma once
#include <cstddef>
#include <memory>

namespace Gs {

template <class T>
std::unique_ptr<T[]> MakeUninitArray(size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(n);
#else
  return std::unique_ptr<T[]>(new T[n]);
#endif
}

}  // namespace Gs
