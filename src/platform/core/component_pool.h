// Where components live: blocks carved from large chunks, one free list per 16-byte size
// class, so that components made together lie together (a pass over many of them, such as
// the tween step writing one field of each, walks few cache lines and pages) and making and
// destroying them costs a list push and pop. Used only through Component's operator new and
// delete; larger types and sanitizer builds (whose checks need each block on its own) take
// the global heap. Chunks are kept for the process's life and their blocks reused; a kind made
// by the thousand gets 2 MB chunks on large pages (natively, on Linux). The engine's thread
// only, like everything that creates components.
//
//   void* p = ComponentPool::Allocate(sizeof(Spinner));  // what `new Spinner` does
//   ComponentPool::Free(p, sizeof(Spinner));
#pragma once

#include <cstddef>

namespace tarmac::ComponentPool {

void* Allocate(std::size_t size);
// `size` is the one the block was allocated with (the deleted object's own size).
void Free(void* block, std::size_t size) noexcept;

// False in sanitizer builds, where every component takes the global heap.
bool Pooled();
// Components in pooled blocks now.
std::size_t BlocksInUse();

}  // namespace tarmac::ComponentPool
