// The draw list: order of canvases and graphics, mask pushes and pops around what they clip, cutouts,
// button looks and what is left out.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "coverage.h"
#include "engine/render/camera.h"
#include "engine/render/ui/button_look.h"
#include "engine/render/ui/draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/mask.h"
#include "ui_draw_fixture.h"

namespace {

using engine::ui_draw::DrawItem;
using engine::ui_draw::DrawList;
using Kind = DrawItem::Kind;

// One line per item, to compare sequences: "push outer@0", "draw child@2", "pop outer@0", "cutout hole@1".
std::vector<std::string> Sequence(const DrawList& list) {
  std::vector<std::string> out;
  for (const DrawItem& item : list.items) {
    const std::string depth = "@" + std::to_string(item.maskDepth);
    // Pushes and pops take their name from the mask, since a mask without a graphic leaves the
    // item's graphic null.
    switch (item.kind) {
      case Kind::MaskPush:
        out.push_back("push " + item.mask->gameObject().name + depth);
        break;
      case Kind::MaskPop:
        out.push_back("pop " + item.mask->gameObject().name + depth);
        break;
      case Kind::Graphic:
        out.push_back((item.cutout ? "cutout " : "draw ") + item.graphic->gameObject().name + depth);
        break;
    }
  }
  return out;
}

// The returned reference points into the list, so the list must outlive it. A wrong count fails
// the test without stopping it; when nothing was found, the static empty item keeps the reference
// valid.
const DrawItem& OnlyItem(const DrawList& list, const engine::ui::Graphic& graphic) {
  const auto items = engine::ui_draw::ItemsOf(list, graphic);
  EXPECT_EQ(items.size(), 1u) << graphic.gameObject().name;
  static const DrawItem kNone;
  return items.empty() ? kNone : *items.front();
}

class DrawListTest : public UiDrawTest {
 protected:
  engine::ui::Canvas& canvas = MakeCanvas();
  engine::GameObject& root = canvas.gameObject();
};

TEST_F(DrawListTest, GraphicsFollowHierarchyOrderAndPlacesOnScreen) {
  engine::ui::Image& back = Box("back", root, {0, 0}, {128, 128});
  engine::ui::Image& panel = Box("panel", root, {10, 20}, {60, 40});
  engine::ui::Image& icon = Box("icon", panel.gameObject(), {5, 5}, {10, 10});
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  EXPECT_EQ(Sequence(list), (std::vector<std::string>{"draw back@0", "draw panel@0", "draw icon@0"}));
  // The icon's corner is the panel's plus its own offset, (15, 25), so it spans x 15 to 25. The
  // points at 14 and 26 lie just outside either side.
  const DrawItem& item = OnlyItem(list, icon);
  EXPECT_TRUE(Covers(list, item, {20, 30}));
  EXPECT_FALSE(Covers(list, item, {14, 30}));
  EXPECT_FALSE(Covers(list, item, {26, 30}));
  EXPECT_EQ(list.canvases.at(item.canvas).canvas, &canvas);
  (void)back;
}

// Each box before the last is dropped for a different reason: zero alpha, an inactive object, a
// disabled component, no rectangle. The last one shows that the list still gets what is left.
TEST_F(DrawListTest, InvisibleOrRectlessGraphicsAreLeftOut) {
  Box("clear", root, {0, 0}, {10, 10}, {1, 1, 1, 0});
  Box("hidden", root, {0, 0}, {10, 10}).gameObject().SetActive(false);
  Box("off", root, {0, 0}, {10, 10}).SetEnabled(false);
  scene.CreateObject("no rect", &root.transform()).AddComponent<engine::ui::Image>();
  Box("shown", root, {0, 0}, {10, 10});
  scene.Awaken();
  EXPECT_EQ(Sequence(engine::ui_draw::BuildDrawList(scene)), (std::vector<std::string>{"draw shown@0"}));
}

TEST_F(DrawListTest, ItemsCarryTheirSpriteAndColour) {
  engine::ui::Image& image = Box("image", root, {0, 0}, {10, 10}, {0.2f, 0.4f, 0.6f, 0.8f});
  image.sprite = "coin";
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  const DrawItem& item = OnlyItem(list, image);
  EXPECT_EQ(item.texture.sprite, "coin");
  EXPECT_EQ(item.texture.glyphs, nullptr);
  // Goes through the indices, so every vertex the item really uses is checked, and no others.
  for (std::uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i) {
    const auto& v = list.vertices[list.indices[i]];
    EXPECT_EQ(v.color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(v.grey, 0.0f);
  }
}

// A push and its pop carry the depth outside the mask, and what lies between is one deeper. The
// outer image is drawn before its own push, so it does not clip itself. The inner one has no draw
// entry because its graphic is hidden. "side" comes after the inner pop and is back at depth 1.
TEST_F(DrawListTest, NestedMasksPushAroundWhatTheyClipAndPopAfter) {
  engine::ui::Image& outer = Box("outer", root, {10, 10}, {100, 100});
  outer.gameObject().AddComponent<engine::ui::Mask>();
  engine::ui::Image& inner = Box("inner", outer.gameObject(), {50, 50}, {80, 80});
  inner.gameObject().AddComponent<engine::ui::Mask>().showMaskGraphic = false;
  Box("deep", inner.gameObject(), {0, 0}, {10, 10});
  engine::ui::Image& hole = Box("hole", inner.gameObject(), {0, 0}, {10, 10});
  hole.cutout = true;
  Box("side", outer.gameObject(), {0, 0}, {10, 10});
  Box("after", root, {0, 0}, {10, 10});
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  EXPECT_EQ(Sequence(list),
            (std::vector<std::string>{"draw outer@0", "push outer@0", "push inner@1", "draw deep@2", "cutout hole@2",
                                      "pop inner@1", "draw side@1", "pop outer@0", "draw after@0"}));
  // The inner mask marks its own rectangle (its graphic, hidden, still gives the shape); its pop unmarks the same.
  const auto innerItems = engine::ui_draw::ItemsOf(list, inner);
  // Push and pop only. The inner rectangle starts at 10 + 50 = 60 and ends at 140, so (100, 100)
  // is in it and (50, 50) is not.
  ASSERT_EQ(innerItems.size(), 2u);
  EXPECT_EQ(innerItems[0]->kind, Kind::MaskPush);
  EXPECT_TRUE(Covers(list, *innerItems[0], {100, 100}));
  EXPECT_FALSE(Covers(list, *innerItems[0], {50, 50}));
  // The pop reuses the very index range of the push, so exactly the marked area is unmarked.
  EXPECT_EQ(innerItems[1]->firstIndex, innerItems[0]->firstIndex);
  EXPECT_EQ(innerItems[1]->indexCount, innerItems[0]->indexCount);
}

TEST_F(DrawListTest, AMaskWithoutAGraphicMarksItsRectangle) {
  engine::GameObject& viewport = Node("viewport", root, {20, 20}, {40, 30});
  viewport.AddComponent<engine::ui::Mask>();
  Box("content", viewport, {-20, -20}, {100, 100});
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  EXPECT_EQ(Sequence(list), (std::vector<std::string>{"push viewport@0", "draw content@1", "pop viewport@0"}));
  // The viewport spans (20, 20) to (60, 50); the two outside points are one unit past its right
  // and top edges.
  const DrawItem& push = list.items.front();
  EXPECT_EQ(push.graphic, nullptr);
  EXPECT_TRUE(Covers(list, push, {30, 30}));
  EXPECT_FALSE(Covers(list, push, {61, 30}));
  EXPECT_FALSE(Covers(list, push, {30, 51}));
}

TEST_F(DrawListTest, AMaskShapedByARadialFillMarksOnlyTheFilledPart) {
  engine::ui::Image& dial = Box("dial", root, {0, 0}, {100, 100});
  dial.fillMethod = engine::ui::FillMethod::Radial360;
  dial.SetFillAmount(0.25f);  // clockwise from the bottom: the lower-left quarter
  dial.gameObject().AddComponent<engine::ui::Mask>();
  Box("content", dial.gameObject(), {0, 0}, {100, 100});
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  const auto items = engine::ui_draw::ItemsOf(list, dial);
  // Stops here on a wrong count, as the checks below index the push at position 1. The dial's
  // centre is (50, 50), so the three points sit in the lower-left, lower-right and upper-left
  // quarters.
  ASSERT_EQ(items.size(), 3u);  // drawn, pushed, popped
  EXPECT_TRUE(Covers(list, *items[1], {25, 25}));
  EXPECT_FALSE(Covers(list, *items[1], {75, 25}));
  EXPECT_FALSE(Covers(list, *items[1], {25, 75}));
}

// The overlay shares the masker's corner of the screen yet stays at depth 0: the mask is popped
// before the next canvas begins. An item's canvas number indexes the list's canvases, here 1 for
// the one with the higher sort order.
TEST_F(DrawListTest, MasksDoNotReachOtherCanvasesAndEachCanvasEndsBalanced) {
  engine::GameObject& masker = Box("masker", root, {0, 0}, {50, 50}).gameObject();
  masker.AddComponent<engine::ui::Mask>();
  Box("inside", masker, {0, 0}, {10, 10});
  engine::ui::Canvas& top = MakeCanvas("top", 1);
  Box("overlay", top.gameObject(), {0, 0}, {10, 10});
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  EXPECT_EQ(Sequence(list), (std::vector<std::string>{"draw masker@0", "push masker@0", "draw inside@1", "pop masker@0",
                                                      "draw overlay@0"}));
  ASSERT_EQ(list.canvases.size(), 2u);
  EXPECT_EQ(list.canvases[1].canvas, &top);
  EXPECT_EQ(list.items.back().canvas, 1u);
}

TEST_F(DrawListTest, ButtonsTintOnlyTheirOwnGraphicWhilePressedOrDisabled) {
  engine::ui::Image& face = Box("button", root, {0, 0}, {60, 30}, {0.2f, 0.8f, 0.4f, 1.0f});
  auto& button = face.gameObject().AddComponent<engine::ui::Button>();
  engine::ui::Image& icon = Box("icon", face.gameObject(), {0, 0}, {10, 10}, {1, 0, 0, 1});
  scene.Awaken();
  struct Case {
    const char* name;
    bool interactable;
    bool press;
    engine::ui_draw::Look look;
  };
  // The last case has both states at once, and the disabled look wins.
  const Case cases[] = {
      {"normal", true, false, {}},
      {"pressed", true, true, engine::ui_draw::kPressedLook},
      {"disabled", false, false, engine::ui_draw::kDisabledLook},
      {"disabled after the press", false, true, engine::ui_draw::kDisabledLook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Order matters: the button must be interactable for the press to be accepted, and the release
    // clears what the previous case left. The case's own interactable value is set only
    // afterwards, which makes "disabled after the press" possible.
    button.interactable = true;
    button.Release(false);
    if (c.press) {
      EXPECT_TRUE(button.Press());
    }
    button.interactable = c.interactable;
    const DrawList list = engine::ui_draw::BuildDrawList(scene);
    // One vertex stands for the graphic. The tint multiplies the colour channel by channel, while
    // grey travels as a separate vertex value.
    const auto& faceVertex = list.vertices[list.indices[OnlyItem(list, face).firstIndex]];
    EXPECT_EQ(faceVertex.color, face.color * c.look.tint);
    EXPECT_EQ(faceVertex.grey, c.look.grey);
    const auto& iconVertex = list.vertices[list.indices[OnlyItem(list, icon).firstIndex]];
    EXPECT_EQ(iconVertex.color, icon.color);
    EXPECT_EQ(iconVertex.grey, 0.0f);
  }
  // The looks themselves: pressed is darker at full alpha; disabled is grey and fainter.
  EXPECT_LT(engine::ui_draw::kPressedLook.tint.r, 1.0f);
  EXPECT_EQ(engine::ui_draw::kPressedLook.tint.a, 1.0f);
  EXPECT_GT(engine::ui_draw::kDisabledLook.grey, 0.5f);
  EXPECT_LT(engine::ui_draw::kDisabledLook.tint.a, 1.0f);
}

// World canvases are placed ahead of screen canvases whatever their sort order: 3 comes before -5
// here. Among the screen canvases the order is by sortOrder, so "hud" at -5 precedes "plain" at 0,
// although the canvas of "plain" was created first.
TEST_F(DrawListTest, WorldCanvasesComeFirstThroughTheMainCamera) {
  engine::ui::Canvas& screenTop = MakeCanvas("screen", -5);  // a lower sort order still draws over the world
  Box("hud", screenTop.gameObject(), {0, 0}, {10, 10});
  engine::ui::Canvas& world = MakeCanvas("world", 3);
  world.renderMode = engine::ui::RenderMode::WorldSpace;
  world.referenceResolution = {100, 100};
  world.transform().SetPosition({0, 0, 10});
  // 100 canvas units at a scale of 0.01 make one world unit, so a panel centred on the canvas runs
  // from -0.5 to 0.5.
  world.transform().SetLocalScale(glm::vec3(0.01f));
  Box("bar", world.gameObject(), {0, 0}, {100, 100});
  engine::GameObject& cameraObject = scene.CreateObject("camera");
  // The tag marks this as the main camera, the one world canvases are drawn through.
  cameraObject.tag = "MainCamera";
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  Box("plain", root, {0, 0}, {10, 10});
  scene.Awaken();
  const DrawList list = engine::ui_draw::BuildDrawList(scene);
  EXPECT_EQ(Sequence(list), (std::vector<std::string>{"draw bar@0", "draw hud@0", "draw plain@0"}));
  ASSERT_EQ(list.canvases.size(), 3u);
  EXPECT_TRUE(list.canvases[0].worldSpace);
  // With GLM's column vectors the right-hand matrix applies first: world to view, then projection.
  EXPECT_EQ(list.canvases[0].viewProjection, camera.ProjectionMatrix() * camera.ViewMatrix());
  // World units: a 1 x 1 panel centred on the canvas, ten units ahead of the camera.
  const DrawItem& bar = list.items.front();
  // The bounds start far outside the expected range, so the first vertex replaces them. Vertices
  // of a world canvas are in world units, not pixels, and are therefore compared with a tolerance.
  float nearestZ = 1e9f;
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (std::uint32_t i = bar.firstIndex; i < bar.firstIndex + bar.indexCount; ++i) {
    const glm::vec3 p = list.vertices[list.indices[i]].position;
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
    nearestZ = std::min(nearestZ, p.z);
  }
  EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
  EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
  EXPECT_NEAR(nearestZ, 10.0f, 1e-4f);

  // Disabling the component is enough to lose the main camera, even though the tagged object stays
  // active. Only the world canvas drops out; both screen canvases are still drawn.
  camera.SetEnabled(false);  // no main camera: the world canvas is skipped, with one warning
  EXPECT_EQ(Sequence(engine::ui_draw::BuildDrawList(scene)), (std::vector<std::string>{"draw hud@0", "draw plain@0"}));
  EXPECT_TRUE(engine::log::Contains("without a main camera"));
}

}  // namespace
