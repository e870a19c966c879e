// One name for the coroutine library on both compilers: g++ has <coroutine>, Debian's em++
// (clang 14's libc++) only <experimental/coroutine>; clang with libstdc++ (the fuzz build) has
// <coroutine> too.
#pragma once

#include <version>  // defines _LIBCPP_VERSION under libc++

#if __has_include(<coroutine>) && !defined(__clang__)
#include <coroutine>
namespace tarmac::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tarmac::co
#elif __has_include(<coroutine>) && defined(__clang__) && (__clang_major__ >= 15 || !defined(_LIBCPP_VERSION))
#include <coroutine>
namespace tarmac::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tarmac::co
#else
#include <experimental/coroutine>
namespace tarmac::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tarmac::co
#endif
