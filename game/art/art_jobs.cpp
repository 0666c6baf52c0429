/*
 * Runs a list of jobs on several threads and applies their results in list order. Threads claim
 * indexes from one atomic counter and write only to the slots of those indexes, so the slots need
 * no lock; joining the workers is what lets Finish read the results.
 */
#include "game/art/art_jobs.h"

#include <algorithm>
#include <memory>

#include "engine/render/mesh_library.h"
#include "engine/render/mip_chain.h"
#include "engine/render/sprite_mips.h"

namespace game::art {

ArtJobs::~ArtJobs() { Join(); }

void ArtJobs::Work() {
  // The try block is the loop body, so a throwing job fills its own slot and the thread goes on to
  // the next; an exception leaving a worker would end the program.
  for (std::size_t i = next_++; i < jobs_.size(); i = next_++) try {
      done_[i] = jobs_[i]();
    } catch (...) {
      failed_[i] = std::current_exception();
    }
}

void ArtJobs::Join() {
  for (std::thread& w : workers_) w.join();
  workers_.clear();
}

void ArtJobs::Prepare() {
  started_ = true;
  done_.assign(jobs_.size(), nullptr);
  failed_.assign(jobs_.size(), nullptr);
  next_ = 0;
}

void ArtJobs::Start(unsigned workers) {
  if (started_) return;
  Prepare();
  // With 16 cores the clamp gives 8, less one for the caller, so 7; an unknown count reads as 0
  // and gives 1.
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 8u) - 1;
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, jobs_.size()));
  for (unsigned t = 0; t < workers; ++t) workers_.emplace_back([this] { Work(); });
}

void ArtJobs::Finish() {
  if (!started_) Prepare();
  Work();
  Join();
  // Results are taken out and the object reset first, so a rethrow below leaves an empty list,
  // with the registrations before the failed job already made.
  std::vector<Registration> done = std::move(done_);
  std::vector<std::exception_ptr> failed = std::move(failed_);
  jobs_.clear();
  done_.clear();
  failed_.clear();
  started_ = false;
  for (std::size_t i = 0; i < done.size(); ++i) {
    if (failed[i]) std::rethrow_exception(failed[i]);
    if (done[i]) done[i]();
  }
}

ArtJob MeshJob(std::string name, std::function<engine::MeshData()> make) {
  return [name = std::move(name), make = std::move(make)]() -> Registration {
    auto mesh = std::make_shared<engine::MeshData>(make());
    return [name, mesh] { engine::RegisterMesh(name, std::move(*mesh)); };
  };
}

ArtJob SpriteJob(std::string name, std::function<engine::Bitmap()> make) {
  return [name = std::move(name), make = std::move(make)]() -> Registration {
    auto picture = std::make_shared<engine::Bitmap>(make());
    // The mip levels too, so the upload on the main thread only copies.
    auto mips = std::make_shared<std::vector<engine::Bitmap>>(engine::MipChain(*picture));
    return [name, picture, mips] {
      engine::RegisterSprite(name, std::move(*picture));
      engine::KeepSpriteMips(name, std::move(*mips));
    };
  };
}

ArtJob OnMainThread(std::function<void()> work) {
  return [work = std::move(work)]() -> Registration { return work; };
}

}  // namespace game::art
