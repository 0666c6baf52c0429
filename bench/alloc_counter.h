// Counts heap allocations made by the calling thread: every form of operator new and the C allocators.
// Linking alloc_counter.cpp into an executable replaces them for the whole process; frees are not counted.
//
//   bench::ResetAllocCount();
//   runtime.Frame();
//   const long long made = bench::AllocCount();
//
// To see where one is made: set HOPSHOT_ALLOC_BREAK=1 and break on bench::OnCountedAlloc in a debugger; it is
// reached for every allocation between a reset and the next StopAllocBreak.
#pragma once

namespace bench {

void ResetAllocCount();
// Allocations by this thread since its last reset.
long long AllocCount();
// Ends the stretch a reset began in which allocations reach OnCountedAlloc.
void StopAllocBreak();
// A place for the breakpoint.
void OnCountedAlloc();

}  // namespace bench
