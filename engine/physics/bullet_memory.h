// Bullet's own allocations (broadphase tree nodes, collision objects, pair tables, solver arrays) served from
// the engine's recycled blocks: Bullet frees a tree node on every remove and makes one on every insert, so
// without this a body moved between the broadphase's trees reaches the heap at every step.
#pragma once

namespace engine::physics {

// Routes btAlignedAlloc through engine::pool. Must run before Bullet allocates anything (world.cpp does it
// while statics are made); later calls do nothing.
void UseRecycledBulletMemory();

}  // namespace engine::physics
