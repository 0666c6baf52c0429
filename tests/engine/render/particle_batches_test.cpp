// Batching particle systems without drawing them: the order a batch list
// gives, and a list with a bad distance in it.
#include "engine/render/particle_batches.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

const engine::Material kGlow, kSpark, kSmoke;

engine::ParticleEntry Entry(const engine::Material& m, float distance, std::size_t order) {
  return {nullptr, &m, &m == &kSmoke, distance, order};
}

TEST(ParticleBatches, AddedLooksGatherBetweenBlendedOnesFarthestFirst) {
  std::vector<engine::ParticleEntry> entries = {Entry(kGlow, 1, 0), Entry(kSmoke, 5, 1), Entry(kSpark, 9, 2),
                                                Entry(kGlow, 8, 3), Entry(kSpark, 7, 4), Entry(kGlow, 2, 5)};
  std::vector<engine::ParticleBatch> batches;
  engine::BuildParticleBatches(entries, batches);
  // Beyond the smoke: spark (9, 7), glow (8); then the smoke; then the glows in front of it (2, 1).
  ASSERT_EQ(batches.size(), 4u);
  const std::vector<std::pair<const engine::Material*, std::size_t>> expected = {
      {&kSpark, 2}, {&kGlow, 1}, {&kSmoke, 1}, {&kGlow, 2}};
  for (std::size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].material, expected[i].first) << i;
    EXPECT_EQ(batches[i].count, expected[i].second) << i;
  }
  const std::vector<float> distances = {9, 7, 8, 5, 2, 1};
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].distance, distances[i]) << i;
}

TEST(ParticleBatches, ANotANumberDistanceKeepsEverySystem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<engine::ParticleEntry> entries;
  for (std::size_t i = 0; i < 40; ++i) entries.push_back(Entry(i % 3 ? kGlow : kSmoke, i % 5 ? float(i) : nan, i));
  std::vector<engine::ParticleBatch> batches;
  engine::BuildParticleBatches(entries, batches);
  std::size_t drawn = 0;
  for (const engine::ParticleBatch& b : batches) drawn += b.count;
  EXPECT_EQ(drawn, entries.size());
}

}  // namespace
