// The lifecycle order of docs/architecture.md, checked by recording every hook call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace {

// One log shared by the recording behaviours, so the order between different components can be
// checked. SetUp empties it before each test, and tests empty it again to look at a single phase.
std::vector<std::string> g_calls;

// Writes "label.hook" for each call. The label comes in through the constructor because OnCreate
// may already run inside AddComponent when the scene is awake.
class Recorder : public engine::Cloneable<Recorder> {
 public:
  std::string label;
  explicit Recorder(std::string l = "") : label(std::move(l)) {}

 protected:
  void OnCreate() override { g_calls.push_back(label + ".create"); }
  void OnEnable() override { g_calls.push_back(label + ".enable"); }
  void OnDisable() override { g_calls.push_back(label + ".disable"); }
  void OnStart() override { g_calls.push_back(label + ".start"); }
  void OnUpdate() override { g_calls.push_back(label + ".update"); }
  void OnLateUpdate() override { g_calls.push_back(label + ".late"); }
  void OnDestroy() override { g_calls.push_back(label + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
};

TEST_F(LifecycleTest, LoadRunsCreateAndEnableObjectByObjectThenEveryStart) {
  engine::Scene scene("s");
  scene.CreateObject("a").AddComponent<Recorder>("a");
  engine::GameObject& b = scene.CreateObject("b");
  b.AddComponent<Recorder>("b1");
  b.AddComponent<Recorder>("b2");
  engine::GameObject& hidden = scene.CreateObject("hidden");
  hidden.AddComponent<Recorder>("h");
  // Switched off before Awaken, so its component gets no hook at all, not even create, until the
  // object is activated.
  hidden.SetActive(false);
  EXPECT_TRUE(g_calls.empty()) << "no hook may run while a scene is built";

  scene.Awaken();
  // Create and enable run as a pair for each component, in object order. The starts form a second
  // pass, so a start hook can count on the other active components having been created and
  // enabled.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "b1.create", "b1.enable", "b2.create",
                                               "b2.enable", "a.start", "b1.start", "b2.start"}));

  g_calls.clear();
  hidden.SetActive(true);
  scene.RunUpdate();
  // The newcomer is created and enabled before any update, but its start comes directly before its
  // own first update, after the other objects have updated. RunUpdate by itself makes no late
  // update calls.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.create", "h.enable", "a.update", "b1.update", "b2.update", "h.start",
                                               "h.update"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNeitherEnabledNorStarted) {
  engine::Scene scene("s");
  auto& r = scene.CreateObject("a").AddComponent<Recorder>("r");
  // Creation depends on the object being active, while enable and start also need the component to
  // be enabled. That is why create is logged alone at first.
  r.SetEnabled(false);
  scene.Awaken();
  scene.RunUpdate();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create"}));
  r.SetEnabled(true);
  scene.RunUpdate();
  // Enabling later supplies the hooks that were held back, and create is not repeated.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.enable", "r.start", "r.update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeOnce) {
  engine::Scene scene("s");
  engine::GameObject& parent = scene.CreateObject("p");
  parent.AddComponent<Recorder>("p");
  engine::GameObject& child = scene.CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  engine::GameObject& offChild = scene.CreateObject("off", &parent.transform());
  offChild.AddComponent<Recorder>("off");
  // Inactive in its own right, so neither switching the parent off nor switching it on again may
  // reach its component.
  offChild.SetActive(false);
  scene.Awaken();
  g_calls.clear();

  parent.SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.disable", "c.disable"}));
  // The child's own flag is untouched by the parent. Only the hierarchy answer, which also takes
  // the ancestors into account, becomes false.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  g_calls.clear();
  parent.SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
  engine::Scene scene("s");
  engine::GameObject& o = scene.CreateObject("o");
  auto& r = o.AddComponent<Recorder>("r");
  engine::GameObject& child = scene.CreateObject("child", &o.transform());
  scene.Awaken();
  engine::Ref<Recorder> ref(r);
  engine::Ref<engine::GameObject> childRef(child);
  g_calls.clear();

  // Destroy only queues the object. It still gets this frame's update, and FlushDestroyed then
  // runs disable before destroy.
  engine::Destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  scene.RunUpdate();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.update"}));
  scene.FlushDestroyed();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.update", "r.disable", "r.destroy"}));
  // A Ref tests false once its target is gone, so holders can check it instead of keeping a
  // dangling pointer.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectCreatedWhileRunningIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
  engine::Scene scene("s");
  scene.Awaken();
  scene.CreateObject("late").AddComponent<Recorder>("late");
  // In a scene that is already awake, adding a component runs create and enable right away. Start
  // waits for the next RunUpdate, where it comes before the update.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.create", "late.enable"}));
  scene.RunUpdate();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.create", "late.enable", "late.start", "late.update"}));
}

// A behaviour that asks for a scene change from its update hook.
class Changer : public engine::Cloneable<Changer> {
 public:
  // Build index of the scene to load, which is its position in the list given to the Runtime: 1 is
  // "second" in the test below.
  int target = 1;

 protected:
  void OnUpdate() override {
    g_calls.push_back("changer.update");
    // Only files a request. The current scene lives on until the frame ends, so the late update of
    // this same behaviour still runs.
    engine::Scenes()->LoadScene(target);
  }
  void OnLateUpdate() override { g_calls.push_back("changer.late"); }
  void OnDestroy() override { g_calls.push_back("changer.destroy"); }
};

TEST_F(LifecycleTest, SceneChangeRequestedInAFrameHappensAtItsEnd) {
  // Each entry pairs a name with a function that fills the empty scene when it is loaded.
  std::vector<engine::SceneDefinition> list = {
      {"first", [](engine::Scene& s) { s.CreateObject("c").AddComponent<Changer>(); }},
      {"second", [](engine::Scene& s) { s.CreateObject("r").AddComponent<Recorder>("second"); }},
  };
  engine::Runtime runtime(std::move(list), 1.0f / 60.0f);
  runtime.Start(0);
  g_calls.clear();
  runtime.Frame();
  // The old scene is torn down before the new one is created, all within one Frame call. The new
  // scene also gets its start there, but its first update waits for the next frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"changer.update", "changer.late", "changer.destroy", "second.create",
                                               "second.enable", "second.start"}));
  EXPECT_EQ(runtime.Scenes().ActiveBuildIndex(), 1);
}

TEST_F(LifecycleTest, TemplateCopyGetsItsOwnComponentsAndHooks) {
  // The Templates kind marks a scene that only holds originals to copy from; even Awaken leaves
  // its components without hooks.
  engine::Scene templates("t", -1, engine::Scene::Kind::Templates);
  engine::GameObject& tmpl = templates.CreateObject("coin");
  tmpl.tag = "Coin";
  tmpl.layer = 3;
  // The label has to survive the copying: the calls expected from the copy below carry it.
  tmpl.AddComponent<Recorder>("copy");
  tmpl.transform().SetLocalPosition({1, 2, 3});
  templates.CreateObject("shine", &tmpl.transform());
  templates.Awaken();
  EXPECT_TRUE(g_calls.empty()) << "templates never run hooks";

  engine::Scene scene("s");
  scene.Awaken();
  engine::GameObject& copy = scene.Instantiate(tmpl);
  // The receiving scene is awake, so Instantiate runs create and enable before it returns. No
  // start appears because RunUpdate has not been called.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"copy.create", "copy.enable"}));
  EXPECT_EQ(copy.tag, "Coin");
  EXPECT_EQ(copy.layer, 3);
  EXPECT_EQ(copy.transform().Position(), glm::vec3(1, 2, 3));
  // The child "shine" must come along with the copied object, and the copy's component must be a
  // separate one from the template's.
  ASSERT_NE(copy.transform().Find("shine"), nullptr);
  EXPECT_NE(copy.GetComponent<Recorder>(), tmpl.GetComponent<Recorder>());
  EXPECT_EQ(&copy.scene(), &scene);
}

}  // namespace

namespace {

// One delivered contact: the object whose hook ran, the tag of the other object, and which of the
// two hooks it was.
struct Touch {
  std::string self, otherTag;
  bool trigger;
};
// The test clears this itself, since it uses no fixture.
std::vector<Touch> g_touches;

class Toucher : public engine::Cloneable<Toucher> {
 protected:
  void OnTriggerEnter(const engine::Contact& c) override {
    g_touches.push_back({gameObject().name, c.OtherTag(), true});
  }
  void OnCollisionEnter(const engine::Contact& c) override {
    g_touches.push_back({gameObject().name, c.OtherTag(), false});
  }
};

TEST(ContactDispatchTest, ReachesEnabledBehavioursOfActiveObjectsWithTheOtherObject) {
  g_touches.clear();
  engine::Scene scene("s");
  engine::GameObject& hero = scene.CreateObject("hero");
  hero.AddComponent<Toucher>();
  engine::GameObject& pickup = scene.CreateObject("pickup");
  pickup.tag = "Pickable";
  auto& sleeping = pickup.AddComponent<Toucher>();
  sleeping.SetEnabled(false);
  scene.Awaken();

  // The contact names the other object in its second field, and the tag is read from there. The
  // first argument of the send is the receiver.
  scene.SendTriggerEnter(hero, {nullptr, &pickup, {}, {}});
  scene.SendCollisionEnter(pickup, {nullptr, &hero, {}, {}});  // its only behaviour is disabled
  hero.SetActive(false);
  scene.SendTriggerEnter(hero, {nullptr, &pickup, {}, {}});  // inactive: nothing
  // Three contacts are sent and just the first may arrive.
  ASSERT_EQ(g_touches.size(), 1u);
  EXPECT_EQ(g_touches[0].self, "hero");
  EXPECT_EQ(g_touches[0].otherTag, "Pickable");
  EXPECT_TRUE(g_touches[0].trigger);
}

TEST(FindWithTagTest, OnlyActiveObjectsInCreationOrder) {
  engine::Scene scene("s");
  engine::GameObject& a = scene.CreateObject("a");
  engine::GameObject& hidden = scene.CreateObject("hidden");
  // Active itself but placed under an inactive parent, so it has to be left out until the parent
  // is switched on.
  engine::GameObject& b = scene.CreateObject("b", &hidden.transform());
  engine::GameObject& c = scene.CreateObject("c");
  for (engine::GameObject* o : {&a, &b, &c}) o->tag = "Pickable";
  hidden.SetActive(false);
  EXPECT_EQ(scene.FindAllWithTag("Pickable"), (std::vector<engine::GameObject*>{&a, &c}));
  hidden.SetActive(true);
  // The result follows creation order: b comes between a and c although it sits deeper in the
  // hierarchy. The parent never appears because it has no tag.
  EXPECT_EQ(scene.FindAllWithTag("Pickable"), (std::vector<engine::GameObject*>{&a, &b, &c}));
}

}  // namespace
