#include "platform/core/component_pool.h"

#include <array>
#include <new>
#include <vector>

namespace tarmac::ComponentPool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;  // what operator new guarantees, so every block keeps it
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunkBytes = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;       // blocks given back, reused first
  unsigned char* next = nullptr;   // the current chunk's untouched rest, handed out in order
  unsigned char* end = nullptr;
};

struct Pool {
  std::array<SizeClass, kLargest / kGrain + 1> classes{};
  std::vector<void*> chunks;  // never given back: their blocks are reused
  std::size_t inUse = 0;

  void* Take(std::size_t cls) {
    SizeClass& c = classes[cls];
    if (FreeBlock* b = c.free) {
      c.free = b->next;
      return b;
    }
    const std::size_t size = cls * kGrain;
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < size) {
      // Pages of a chunk are touched only as its blocks are handed out.
      c.next = static_cast<unsigned char*>(::operator new(kChunkBytes));
      c.end = c.next + kChunkBytes;
      chunks.push_back(c.next);
    }
    void* b = c.next;
    c.next += size;
    return b;
  }
};

Pool& Instance() {
  static Pool* pool = new Pool();  // outlives every static component
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  Pool& pool = Instance();
  void* b = pool.Take(ClassOf(size));
  ++pool.inUse;
  return b;
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(block);
    return;
  }
  Pool& pool = Instance();
  const std::size_t cls = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = pool.classes[cls].free;
  pool.classes[cls].free = b;
  --pool.inUse;
}

bool Pooled() { return kPooled; }

std::size_t BlocksInUse() { return kPooled ? Instance().inUse : 0; }

}  // namespace tarmac::ComponentPool
