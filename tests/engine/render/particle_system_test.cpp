/*
 * Checks when particle systems emit, how long their particles live and which random numbers they
 * use. The tests set a system up through Make, start it with Play and advance time in fixed steps
 * of a sixtieth of a second through Frames. Play itself adds no particles; the burst appears in
 * the next update, so counts are read after at least one frame. The fixture's scene is already
 * awake, and the tests that need another scene create their own.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/visual_effects.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // The returned reference has to outlive later calls, since some tests hold several systems of
  // one scene at once.
  engine::ParticleSystem& Make(const std::string& name, engine::Scene& in) {
    engine::GameObject& o = in.CreateObject(name);
    auto& p = o.AddComponent<engine::ParticleSystem>();
    p.burstCount = 8;
    p.startLifetime = 1.0f;
    return p;
  }
  void Frames(engine::Scene& in, int n) {
    for (int i = 0; i < n; ++i) engine::UpdateVisualEffects(in, kFrame);
  }
  void SetUp() override { scene.Awaken(); }
  engine::Scene scene{"particles"};
};

TEST_F(ParticleSystemTest, PlayEmitsTheBurstAndParticlesDieAfterTheirLifetime) {
  auto& p = Make("Hit", scene);
  Frames(scene, 3);
  EXPECT_TRUE(p.Particles().empty()) << "nothing before Play";
  p.Play();
  Frames(scene, 1);
  EXPECT_EQ(p.Particles().size(), 8u);
  // That makes 51 frames or 0.85 seconds, short of the one second lifetime; the 15 frames after it
  // bring the total to 66, or 1.1 seconds.
  Frames(scene, 50);
  EXPECT_EQ(p.Particles().size(), 8u) << "still alive before one second";
  Frames(scene, 15);
  EXPECT_TRUE(p.Particles().empty());
}

TEST_F(ParticleSystemTest, SameNameAndPlayGiveTheSameParticlesAndTheGamesGeneratorIsUntouched) {
  engine::Scene other{"other"};
  other.Awaken();
  auto& a = Make("Spark", scene);
  auto& b = Make("Spark", other);
  auto& c = Make("Flash", scene);
  engine::random::Seed(7);
  const std::uint64_t expected = [] {
    engine::random::Seed(7);
    return engine::random::NextBits();
  }();
  // Seeds again because working out `expected` has used up the first number. If the effects drew
  // from this generator, the next number would differ.
  engine::random::Seed(7);
  for (auto* p : {&a, &b, &c}) p->Play();
  Frames(scene, 10);
  Frames(other, 10);
  EXPECT_EQ(engine::random::NextBits(), expected) << "visual effects never draw from the game's generator";

  ASSERT_EQ(a.Particles().size(), b.Particles().size());
  for (std::size_t i = 0; i < a.Particles().size(); ++i)
    EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position) << i;
  EXPECT_NE(a.Particles()[0].position, c.Particles()[0].position) << "another name, other sparks";

  const glm::vec3 firstPlay = a.Particles()[0].velocity;
  // Empties the list so that index 0 belongs to the second play and not to a survivor of the
  // first.
  a.Clear();
  a.Play();
  Frames(scene, 1);
  EXPECT_NE(a.Particles()[0].velocity, firstPlay) << "the next play scatters differently";
}

TEST_F(ParticleSystemTest, RateEmitsWhilePlayingAndStopEndsEmissionButNotTheLivingParticles) {
  auto& p = Make("Smoke", scene);
  p.burstCount = 0;
  p.rateOverTime = 30.0f;
  p.duration = 0.5f;
  // Longer than the whole test, so no particle dies and the list size equals the number emitted.
  p.startLifetime = 5.0f;
  p.Play();
  Frames(scene, 31);  // the first frame starts the play
  EXPECT_NEAR(static_cast<int>(p.Particles().size()), 15, 1) << "30 per second for half a second";
  Frames(scene, 30);
  EXPECT_NEAR(static_cast<int>(p.Particles().size()), 15, 1) << "a play that is over emits no more";

  auto& q = Make("Steam", scene);
  q.burstCount = 0;
  q.rateOverTime = 60.0f;
  q.loop = true;
  q.startLifetime = 5.0f;
  q.Play();
  Frames(scene, 11);
  const std::size_t before = q.Particles().size();
  EXPECT_GT(before, 8u);
  // A looping system does not run out by itself, so the constant count afterwards is due to Stop.
  q.Stop();
  Frames(scene, 10);
  EXPECT_EQ(q.Particles().size(), before);
}

TEST_F(ParticleSystemTest, LoopingBurstsAgainEveryCycleAndGravityPullsParticlesDown) {
  auto& p = Make("Fountain", scene);
  p.loop = true;
  p.duration = 0.25f;
  p.startLifetime = 10.0f;
  p.gravityModifier = 1.0f;
  p.startSpeed = 0.0f;
  p.Play();
  Frames(scene, 1);
  EXPECT_EQ(p.Particles().size(), 8u);
  // 31 frames are 0.52 seconds, which passes the cycle ends at 0.25 and 0.5: the first burst and
  // two more make 3 * 8 = 24.
  Frames(scene, 31);  // past two cycles of a quarter second
  EXPECT_EQ(p.Particles().size(), 24u);
  // Index 0 must belong to the first burst. Particles of the later ones have fallen for about half
  // as long or less and would miss these limits.
  EXPECT_LT(p.Particles()[0].velocity.y, -4.0f) << "half a second of falling";
  EXPECT_LT(p.Particles()[0].position.y, -1.0f);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmissionAndDisablingClears) {
  auto& p = Make("Confetti", scene);
  p.burstCount = 500;
  p.maxParticles = 20;
  p.Play();
  Frames(scene, 1);
  EXPECT_EQ(p.Particles().size(), 20u);
  p.SetEnabled(false);
  EXPECT_TRUE(p.Particles().empty());
  p.SetEnabled(true);
  Frames(scene, 5);
  EXPECT_TRUE(p.Particles().empty()) << "the play's burst was already spent";
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenEnabled) {
  engine::Scene fresh{"fresh"};
  auto& p = Make("Glow", fresh);
  p.playOnAwake = true;
  EXPECT_EQ(p.PlayCount(), 0) << "not while the scene is being built";
  fresh.Awaken();
  EXPECT_EQ(p.PlayCount(), 1);
  EXPECT_TRUE(p.IsPlaying());
}

}  // namespace
