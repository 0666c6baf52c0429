// Making the art on several threads. Each job makes its pictures and meshes
// (plain functions of the content, no registry and no random numbers) on a
// worker and hands back what registers them, which runs on the thread that
// calls Finish, in the order the jobs were added: the libraries see the very
// sequence of registrations a one-thread start makes. Between Start and
// Finish the caller is free to do other work (open the window, say).
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/mesh_data.h"
#include "engine/render/sprite_library.h"

namespace game::art {

using Registration = std::function<void()>;
using ArtJob = std::function<Registration()>;

class ArtJobs {
 public:
  ArtJobs() = default;
  ArtJobs(const ArtJobs&) = delete;
  ArtJobs& operator=(const ArtJobs&) = delete;
  // Waits for the workers; what was made and not yet registered is dropped.
  ~ArtJobs();

  void Add(ArtJob job) { jobs_.push_back(std::move(job)); }
  // Starts `workers` threads on the jobs (0: one fewer than the machine has cores, at most 7) and returns.
  void Start(unsigned workers = 0);
  // Works on the jobs left too, waits for the workers, then registers everything; the jobs list is empty after.
  // Rethrows the first job's exception. Without Start, the calling thread does every job.
  void Finish();
  void Run() {
    Start();
    Finish();
  }

 private:
  void Prepare();
  void Work();
  void Join();

  std::vector<ArtJob> jobs_;
  std::vector<Registration> done_;
  std::vector<std::exception_ptr> failed_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> workers_;
  bool started_ = false;
};

// One mesh, or one sprite (with its mip levels, sprite_mips.h), made on a worker and registered under `name`.
ArtJob MeshJob(std::string name, std::function<engine::MeshData()> make);
ArtJob SpriteJob(std::string name, std::function<engine::Bitmap()> make);
// Work that touches a registry itself, kept on the calling thread in its place in the order.
ArtJob OnMainThread(std::function<void()> work);

}  // namespace game::art
