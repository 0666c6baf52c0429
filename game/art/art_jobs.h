// Making the art on several threads. Each job makes its pictures and meshes
// (plain functions of the content, no registry and no random numbers) on a
// worker and hands back what registers them, which runs on the calling thread
// in the order the jobs were added: the libraries see the very sequence of
// registrations a one-thread start makes.
#pragma once

#include <functional>
#include <vector>

namespace game::art {

using Registration = std::function<void()>;
using ArtJob = std::function<Registration()>;

class ArtJobs {
 public:
  void Add(ArtJob job) { jobs_.push_back(std::move(job)); }
  // Runs every job (on up to `threads` workers; 0: as many as the machine has, at most 8), then registers.
  void Run(unsigned threads = 0);

 private:
  std::vector<ArtJob> jobs_;
};

}  // namespace game::art
