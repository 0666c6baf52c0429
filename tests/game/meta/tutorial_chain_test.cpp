// A chain of tutorial steps on a small hand-built canvas: what each step shows, locks and saves, and where the
// chain stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/meta/tutorial.h"
#include "game/ui/ui_builder.h"
#include "support/scene_test.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using namespace game::ui_builder;

// Handles to the parts of one step, filled while the scene is built. The mask and the hint are
// children of the object that carries the tutorial, and the button stands outside it, directly
// under the canvas.
struct Step {
  engine::Ref<game::Tutorial> tutorial;
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::GameObject> mask;
  engine::Ref<engine::GameObject> hint;
};

// The prefix has to match the tutName given in Build: step 0 is named "Step0" there, and its saved
// flag is read here as "Step0completed".
std::string Flag(int i) { return "Step" + std::to_string(i) + "completed"; }

class TutorialChainTest : public testing_support::SceneTest {
 protected:
  // `count` buttons, and a step for each on an inactive object, chained in order; no step finished yet.
  void Build(int count) {
    // Sized before the scene is built, because the builder below loops over steps.size() and
    // writes into its entries. It also drops the handles of an earlier Build in the same test.
    steps.assign(static_cast<std::size_t>(count), {});
    // A test may build twice, and a finished step leaves 1 in its flag, so the flags go back to 0
    // before the new scene starts.
    for (int i = 0; i < count; ++i) SetInt(Flag(i), 0);
    std::vector<engine::SceneDefinition> list;
    list.push_back({"Chain", [this](engine::Scene& scene) {
                      engine::GameObject& root = scene.CreateObject("Canvas");
                      root.AddComponent<engine::ui::Canvas>();
                      root.AddComponent<engine::ui::RectTransform>();
                      for (std::size_t i = 0; i < steps.size(); ++i) {
                        const std::string n = std::to_string(i);
                        // Buttons of 180 units stand 200 apart, which leaves a gap of 20 between
                        // neighbours.
                        engine::GameObject& node =
                            Node(scene, "Button" + n, root.transform(), kCentre, {0, 200.0f * i}, {180, 180});
                        steps[i].button = &game::ui_builder::Button(scene, node, "", "", 40);
                        engine::GameObject& object = Fill(scene, "Step" + n, root.transform());
                        auto& tutorial = object.AddComponent<game::Tutorial>();
                        tutorial.tutName = "Step" + n;
                        tutorial.targetButton = steps[i].button;
                        engine::GameObject& mask = Fill(scene, "Mask" + n, object.transform());
                        tutorial.maskObject = mask.GetComponent<engine::ui::RectTransform>();
                        engine::GameObject& hint = Fill(scene, "Hint" + n, object.transform());
                        tutorial.objectToShowAtTutorial = &hint;
                        mask.SetActive(false);
                        hint.SetActive(false);
                        // The step's object is off when the scene starts, with its fields already
                        // set, so the activation in Show is what begins the step.
                        object.SetActive(false);
                        steps[i].tutorial = &tutorial;
                        steps[i].mask = &mask;
                        steps[i].hint = &hint;
                        // Step i does not exist yet when step i - 1 is made, so the link is set
                        // from here. The last step gets no successor, which ends the chain.
                        if (i > 0) steps[i - 1].tutorial->nextTutorial = &tutorial;
                      }
                    }});
    StartScenes(std::move(list));
    runtime->RunFrames(1);
  }
  void Show(int i) { steps[static_cast<std::size_t>(i)].tutorial->gameObject().SetActive(true); }
  // A press and a release over the button, as the pointer routing gives them.
  static void Click(engine::ui::Button& button) {
    // Drives the button directly, without a pointer position or a frame, so the mask cannot take
    // the press in these tests.
    button.Press();
    button.Release(true);
  }
  // Not the opposite of Hidden: each of the two wants the tutorial, the mask and the hint to
  // agree. A mask gone with the hint still up fails both.
  bool Shown(int i) const {
    const Step& s = steps[static_cast<std::size_t>(i)];
    return s.tutorial->IsShowing() && s.mask->ActiveInHierarchy() && s.hint->ActiveInHierarchy();
  }
  bool Hidden(int i) const {
    const Step& s = steps[static_cast<std::size_t>(i)];
    return !s.tutorial->IsShowing() && !s.mask->ActiveInHierarchy() && !s.hint->ActiveInHierarchy();
  }
  engine::ui::Button& ButtonOf(int i) { return *steps[static_cast<std::size_t>(i)].button; }

  std::vector<Step> steps;
};

TEST_F(TutorialChainTest, AChainOfOneShowsMaskAndHintAndEndsOnTheFirstClick) {
  Build(1);
  Show(0);
  EXPECT_TRUE(Shown(0));
  // One listener while the step shows and none after the click: the step takes off what it added.
  EXPECT_EQ(ButtonOf(0).onClick.ListenerCount(), 1u);

  ButtonOf(0).Press();
  // The frames between press and release would expose a step that ended on the press, even a
  // little later.
  runtime->RunFrames(3);
  EXPECT_TRUE(Shown(0)) << "a press alone does not end it";
  ButtonOf(0).Release(true);
  EXPECT_TRUE(Hidden(0));
  EXPECT_EQ(GetInt(Flag(0)), 1);
  EXPECT_EQ(ButtonOf(0).onClick.ListenerCount(), 0u) << "the button works as usual again";
  EXPECT_TRUE(steps[0].tutorial->gameObject().ActiveInHierarchy()) << "only the mask and the hint go";

  Click(ButtonOf(0));
  runtime->RunFrames(1);
  EXPECT_TRUE(Hidden(0));
}

TEST_F(TutorialChainTest, EachClickHandsOverToTheNextStep) {
  Build(3);
  Show(0);
  EXPECT_TRUE(ButtonOf(0).interactable);
  EXPECT_FALSE(ButtonOf(1).interactable) << "the next buttons wait for their turn";
  EXPECT_FALSE(ButtonOf(2).interactable);
  EXPECT_FALSE(ButtonOf(1).Press()) << "so they cannot be pressed ahead of time";

  // No frame runs between the click and the checks, so the hand-over has to be complete when the
  // release returns.
  Click(ButtonOf(0));
  EXPECT_TRUE(Hidden(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(ButtonOf(1).interactable);
  EXPECT_FALSE(ButtonOf(2).interactable);

  Click(ButtonOf(1));
  EXPECT_TRUE(Hidden(1));
  EXPECT_TRUE(Shown(2));
  EXPECT_TRUE(ButtonOf(2).interactable);

  Click(ButtonOf(2));
  EXPECT_TRUE(Hidden(2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetInt(Flag(i)), 1) << i;
}

TEST_F(TutorialChainTest, TheChainStopsWhereTheNextButtonIsNotAvailable) {
  // Each pass builds a new scene and clears the flags, so the 1 saved for step 0 in the first pass
  // does not reach the second.
  for (const bool hideObject : {true, false}) {
    SCOPED_TRACE(hideObject ? "next button's object inactive" : "next button disabled");
    Build(2);
    Show(0);
    // Taken away after Show(0), when step 0 has already locked this button. That is why it is
    // still locked at the end.
    if (hideObject)
      ButtonOf(1).gameObject().SetActive(false);
    else
      ButtonOf(1).SetEnabled(false);
    Click(ButtonOf(0));
    EXPECT_TRUE(Hidden(0));
    EXPECT_EQ(GetInt(Flag(0)), 1);
    EXPECT_FALSE(steps[1].tutorial->gameObject().ActiveInHierarchy()) << "the next step is not shown";
    EXPECT_FALSE(ButtonOf(1).interactable) << "and its button stays locked";
    EXPECT_EQ(GetInt(Flag(1)), 0);
  }
}

TEST_F(TutorialChainTest, AFinishedStepShowsNothingAgain) {
  Build(2);
  // Has to come after Build, which clears the flags, and before Show, which starts the step.
  SetInt(Flag(0), 1);
  Show(0);
  EXPECT_TRUE(Hidden(0));
  EXPECT_TRUE(ButtonOf(1).interactable);
  EXPECT_EQ(ButtonOf(0).onClick.ListenerCount(), 0u);
}

TEST_F(TutorialChainTest, AStepWhoseButtonIsNotOnScreenStepsAsideUnfinished) {
  Build(3);
  // The button goes before the step starts, so this step never has anything to point at. In the
  // test above it was the next step's button that went.
  ButtonOf(0).gameObject().SetActive(false);
  Show(0);
  runtime->RunFrames(1);
  EXPECT_TRUE(Hidden(0));
  EXPECT_EQ(GetInt(Flag(0)), 0) << "it runs again another time";
  EXPECT_TRUE(ButtonOf(1).interactable) << "what it locked is given back";
  EXPECT_TRUE(ButtonOf(2).interactable);
  EXPECT_EQ(ButtonOf(0).onClick.ListenerCount(), 0u);
}

}  // namespace
