#pragma once

// C++20 coroutines on every standard library the game builds with: libstdc++ has <coroutine>; the libc++
// of the web build has them only as <experimental/coroutine>, whose names this brings into std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
