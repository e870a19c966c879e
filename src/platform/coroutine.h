// One name for the coroutine library on every compiler: g++ and clang with libstdc++ (the fuzz
// build) have <coroutine>, Debian's em++ (clang 14's libc++) only <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>) && !defined(__clang__)
#include <coroutine>
namespace tarmac::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tarmac::co
#elif __has_include(<coroutine>)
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
