#include "engine/render/particle_batches.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BuildParticleBatches(std::vector<ParticleEntry>& entries, std::vector<ParticleBatch>& batches) {
  batches.clear();
  // An emitter placed at NaN would break the order the sort relies on.
  for (ParticleEntry& e : entries)
    if (std::isnan(e.distance)) e.distance = 0.0f;
  // A total order, so the result never depends on the sort's own choices.
  std::sort(entries.begin(), entries.end(), [](const ParticleEntry& a, const ParticleEntry& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].order = i;

  // Within each stretch of additive systems, group by material in the order the materials first appear there.
  for (std::size_t begin = 0; begin < entries.size();) {
    if (entries[begin].blended) {
      ++begin;
      continue;
    }
    std::size_t end = begin;
    while (end < entries.size() && !entries[end].blended) ++end;
    const std::size_t firstBatch = batches.size();
    for (std::size_t i = begin; i < end; ++i) {
      const auto seen = std::find_if(batches.begin() + static_cast<std::ptrdiff_t>(firstBatch), batches.end(),
                                     [&](const ParticleBatch& b) { return b.material == entries[i].material; });
      if (seen == batches.end()) batches.push_back({entries[i].material, false, 0, 0});
    }
    // Meanwhile the batch list holds the stretch's materials in that order.
    const auto rank = [&](const ParticleEntry& e) {
      for (std::size_t b = firstBatch; b < batches.size(); ++b)
        if (batches[b].material == e.material) return b;
      return batches.size();
    };
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(begin), entries.begin() + static_cast<std::ptrdiff_t>(end),
              [&](const ParticleEntry& a, const ParticleEntry& b) {
                const std::size_t ra = rank(a), rb = rank(b);
                return ra != rb ? ra < rb : a.order < b.order;
              });
    batches.resize(firstBatch);
    begin = end;
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ParticleEntry& e = entries[i];
    if (batches.empty() || batches.back().material != e.material || batches.back().blended != e.blended)
      batches.push_back({e.material, e.blended, i, 0});
    ++batches.back().count;
  }
}

}  // namespace engine
