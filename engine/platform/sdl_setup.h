// SDL's process-wide setup, made once before the game starts any thread of its own.
//
// The first SDL init connects to D-Bus, and without a session bus in the
// environment libdbus forks a helper. A fork while another thread holds an
// allocator lock (the sanitizers' in particular) leaves the child spinning on
// that lock and the game waiting for it forever.
#pragma once

namespace engine::platform {

// Safe to call more than once; later calls do nothing.
void SetUpSdl();

}  // namespace engine::platform
