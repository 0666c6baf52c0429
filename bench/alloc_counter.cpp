/*
 * Replaces the C and C++ allocation functions of the program so that each allocating call adds one
 * to a counter of the calling thread, then goes on to glibc. To measure a stretch of code, call
 * ResetAllocCount(), run it, and read AllocCount() on the same thread. Frees are not counted. An
 * environment variable can also route counted calls through OnCountedAlloc(), where a debugger can
 * stop.
 */
#include "bench/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocators, under the names it keeps for hooks like this one.
extern "C" {
// The replacements must forward to these names: a malloc() that called malloc() would recurse
// without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace bench {
namespace {

// Per thread, so the audio and driver threads do not count against a frame; static TLS needs no allocation.
thread_local long long t_count = 0;

// Set by a reset when HOPSHOT_ALLOC_BREAK is set, so set-up allocations do not reach the breakpoint.
bool g_break = false;

// Counts calls, not bytes, and runs before the allocation, so a failed request counts too.
void Count() {
  ++t_count;
  if (g_break) OnCountedAlloc();
}

// A request for 0 bytes becomes 1, because operator new has to return a non-null pointer while a C
// allocator may answer null for 0. Going straight to glibc, past the malloc() below, keeps each
// `new` at one count.
void* NewOrThrow(std::size_t size) {
  Count();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment) {
  Count();
  if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void ResetAllocCount() {
  t_count = 0;
  // The variable is read once, at the first reset; later changes to it have no effect. Unset,
  // empty or starting with 0 means off, so "1" turns it on and "0" does not.
  static const bool wanted = [] {
    const char* v = std::getenv("HOPSHOT_ALLOC_BREAK");
    return v && *v && *v != '0';
  }();
  g_break = wanted;
}
// Ends only the breakpoint calls; counting goes on.
void StopAllocBreak() { g_break = false; }
long long AllocCount() { return t_count; }
// noinline and the empty asm keep the optimiser from removing the function or its calls, so a
// breakpoint set here is reached.
__attribute__((noinline)) void OnCountedAlloc() { asm volatile(""); }

}  // namespace bench

extern "C" {
void* malloc(std::size_t size) {
  bench::Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  bench::Count();
  return __libc_calloc(count, size);
}
// Counts one even when the block shrinks or stays in place.
void* realloc(void* p, std::size_t size) {
  bench::Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  bench::Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  bench::Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  bench::Count();
  void* p = __libc_memalign(alignment, size);
  // The error comes back as the return value, and `*out` is left alone on failure.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t size) { return bench::NewOrThrow(size); }
void* operator new[](std::size_t size) { return bench::NewOrThrow(size); }
// The nothrow forms hand a null result to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return bench::AlignedNewOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return bench::AlignedNewOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_memalign(static_cast<std::size_t>(a), size ? size : 1);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_memalign(static_cast<std::size_t>(a), size ? size : 1);
}

// All the forms can end in the same call: glibc's free takes blocks from its malloc and memalign
// alike and finds their size itself, so the size and alignment arguments are not needed.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
