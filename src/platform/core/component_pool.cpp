#include "platform/core/component_pool.h"

#include <array>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define TARMAC_LARGE_PAGES 1
#include <sys/mman.h>
#endif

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

constexpr std::size_t kGrain = 16;  // a multiple of what operator new guarantees, so every block keeps it
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunkBytes = 256 * 1024;
// A size class that has filled this many chunks is a big one (thousands of components): its
// next chunks are 2 MB each, aligned and marked for the kernel's large pages, so that a pass
// over all of them misses the address cache (TLB) 512 times less often. Small scenes never
// get there and keep their small footprint.
constexpr int kSmallChunks = 4;
constexpr std::size_t kLargeChunkBytes = 2 * 1024 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;       // blocks given back, reused first
  unsigned char* next = nullptr;   // the current chunk's untouched rest, handed out in order
  unsigned char* end = nullptr;
  int chunks = 0;                  // made for this class so far
};

#if TARMAC_LARGE_PAGES
// 2 MB on a 2 MB boundary, straight from the kernel (a large page covers exactly that), with
// the hint that it be backed by one large page. Null when the kernel has no room.
unsigned char* LargeChunk() {
  const std::size_t span = 2 * kLargeChunkBytes;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (base + kLargeChunkBytes - 1) & ~(kLargeChunkBytes - 1);
  if (aligned > base) munmap(p, aligned - base);
  const std::uintptr_t tail = aligned + kLargeChunkBytes;
  if (tail < base + span) munmap(reinterpret_cast<void*>(tail), base + span - tail);
  madvise(reinterpret_cast<void*>(aligned), kLargeChunkBytes, MADV_HUGEPAGE);  // a hint: failing is harmless
  return reinterpret_cast<unsigned char*>(aligned);
}
#endif

// The next chunk for a class that has made `made` of them; its size into `bytes`.
unsigned char* NewChunk(int made, std::size_t& bytes) {
#if TARMAC_LARGE_PAGES
  if (made >= kSmallChunks) {
    if (unsigned char* p = LargeChunk()) {
      bytes = kLargeChunkBytes;
      return p;
    }
  }
#endif
  (void)made;
  bytes = kChunkBytes;
  return static_cast<unsigned char*>(::operator new(kChunkBytes));
}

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
      // Pages of a chunk are touched only as its blocks are handed out (a large chunk's one
      // page with its first block).
      std::size_t bytes = 0;
      c.next = NewChunk(c.chunks++, bytes);
      c.end = c.next + bytes;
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
