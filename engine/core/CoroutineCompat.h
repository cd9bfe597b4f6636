// The C++20 coroutine library under one name, Gs::coro, on every toolchain
// we build with. Standard libraries that predate <coroutine> (libc++ 13, the
// browser build's) ship the same types in <experimental/coroutine>, and the
// compiler there looks them up in std::experimental. Use coro::coroutine_handle,
// coro::suspend_always and the rest; never include <coroutine> directly.
// Header only, no state.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Gs {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace Gs {
namespace coro = std::experimental;
}
// The compiler warns at every coroutine that it found its traits in
// std::experimental; that is this library's only home, so the warning says
// nothing about our code.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
