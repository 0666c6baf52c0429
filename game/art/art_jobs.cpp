#include "game/art/art_jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace game::art {

void ArtJobs::Run(unsigned threads) {
  std::vector<ArtJob> jobs = std::move(jobs_);
  jobs_.clear();
  std::vector<Registration> done(jobs.size());
  std::vector<std::exception_ptr> failed(jobs.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) try {
        done[i] = jobs[i]();
      } catch (...) {
        failed[i] = std::current_exception();
      }
  };
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, jobs.size()));
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (failed[i]) std::rethrow_exception(failed[i]);
    if (done[i]) done[i]();
  }
}

}  // namespace game::art
