#include "engine/render/ui/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/ui/button_look.h"
#include "engine/render/ui/fonts.h"
#include "engine/render/ui/shapes.h"
#include "engine/render/ui/text_layout.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui_draw {
namespace {

// The enabled graphic on a mask's object that gives the mask its shape, or nullptr.
const ui::Graphic* MaskGraphic(const ui::Mask& mask) {
  for (const ui::Graphic* g : mask.gameObject().GetComponents<ui::Graphic>())
    if (g->Enabled()) return g;
  return nullptr;
}

// Whether a mask on the same object hides this graphic (showMaskGraphic off).
bool HiddenByOwnMask(const ui::Graphic& graphic) {
  for (const ui::Mask* m : graphic.gameObject().GetComponents<ui::Mask>())
    if (!m->showMaskGraphic && m->Clips() && MaskGraphic(*m) == &graphic) return true;
  return false;
}

class Builder {
 public:
  explicit Builder(DrawList& list) : list_(list) {}

  void AddCanvas(const ui::Canvas& canvas, const glm::mat4& viewProjection) {
    canvas_ = list_.canvases.size();
    worldSpace_ = canvas.renderMode == ui::RenderMode::WorldSpace;
    scaleFactor_ = canvas.ScaleFactor();
    list_.canvases.push_back({&canvas, worldSpace_, viewProjection});
    for (const ui::Graphic* graphic : ui::GraphicsInDrawOrder(canvas)) {
      const std::vector<const ui::Mask*> masks = ui::EnclosingMasks(graphic->gameObject());
      EnterMasks(masks);
      if (!HiddenByOwnMask(*graphic)) AddGraphic(*graphic, static_cast<int>(masks.size()));
    }
    EnterMasks({});
  }

 private:
  struct OpenMask {
    const ui::Mask* mask;
    DrawItem push;
  };

  // Pops the open masks that `masks` (outermost first) does not share, then pushes the new ones.
  void EnterMasks(const std::vector<const ui::Mask*>& masks) {
    std::size_t shared = 0;
    while (shared < open_.size() && shared < masks.size() && open_[shared].mask == masks[shared]) ++shared;
    while (open_.size() > shared) {
      DrawItem pop = open_.back().push;
      pop.kind = DrawItem::Kind::MaskPop;
      list_.items.push_back(pop);
      open_.pop_back();
    }
    for (std::size_t i = shared; i < masks.size(); ++i) {
      const ui::Mask& mask = *masks[i];
      DrawItem push;
      push.kind = DrawItem::Kind::MaskPush;
      push.mask = &mask;
      push.graphic = MaskGraphic(mask);
      push.canvas = canvas_;
      push.maskDepth = static_cast<int>(i);
      if (push.graphic) {
        AppendShape(*push.graphic, {}, push);
      } else {
        Shape quad;
        quad.AddQuad(mask.gameObject().GetComponent<ui::RectTransform>()->LocalRect(), {{0, 0}, {1, 1}});
        Append(quad, mask.gameObject().transform(), {}, push);
      }
      list_.items.push_back(push);
      open_.push_back({&mask, push});
    }
  }

  void AddGraphic(const ui::Graphic& graphic, int maskDepth) {
    const Look look = LookOf(graphic);
    if (!(graphic.color.a * look.tint.a > 0.0f)) return;
    DrawItem item;
    item.graphic = &graphic;
    item.canvas = canvas_;
    item.maskDepth = maskDepth;
    item.cutout = graphic.cutout;
    AppendShape(graphic, look, item);
    if (item.indexCount > 0) list_.items.push_back(item);
  }

  // The graphic's triangles into the list, their range and texture into `item`.
  void AppendShape(const ui::Graphic& graphic, const Look& look, DrawItem& item) {
    const ui::RectTransform* rectangle = graphic.Rectangle();
    if (!rectangle) return;
    const ui::Rect rect = rectangle->LocalRect();
    Shape shape;
    if (const auto* image = dynamic_cast<const ui::Image*>(&graphic)) {
      item.texture.sprite = image->sprite;
      AddImageShape(*image, rect, shape);
    } else if (const auto* text = dynamic_cast<const ui::Text*>(&graphic)) {
      if (text->text.empty()) return;
      const GlyphAtlas* atlas = FontAtlas(text->font, text->fontSize * scaleFactor_);
      if (!atlas) return;
      item.texture.glyphs = atlas;
      const float size = text->FittedSize(MeasureText(*atlas, text->text, text->fontSize).x, rect.Size().x);
      const TextLayout layout = LayoutText(*atlas, text->text, size, text->alignment, rect);
      if (text->outlineWidth > 0.0f) AddOutline(layout, *text, graphic.color, shape);
      for (const PlacedGlyph& g : layout.glyphs) shape.AddQuad(g.quad, g.uv);
      if (!shape.colors.empty()) shape.colors.resize(shape.positions.size(), glm::vec4(1.0f));
    } else {
      shape.AddQuad(rect, {{0, 0}, {1, 1}});  // a plain graphic: its rectangle in its colour
    }
    const Look tinted{graphic.color * look.tint, look.grey};
    Append(shape, graphic.transform(), tinted, item);
  }

  // The glyphs again, under the text, shifted out to eight points round each one: a rim in the outline colour.
  // Its colour is given against the text's own, which the whole shape is tinted by.
  static void AddOutline(const TextLayout& layout, const ui::Text& text, const glm::vec4& own, Shape& shape) {
    constexpr float kDiagonal = 0.7071f;
    const glm::vec2 offsets[] = {{1, 0},
                                 {-1, 0},
                                 {0, 1},
                                 {0, -1},
                                 {kDiagonal, kDiagonal},
                                 {-kDiagonal, kDiagonal},
                                 {kDiagonal, -kDiagonal},
                                 {-kDiagonal, -kDiagonal}};
    glm::vec4 rim = text.outlineColor;  // its alpha fades with the text's own
    for (int c = 0; c < 3; ++c) rim[c] = own[c] > 1e-4f ? rim[c] / own[c] : 0.0f;
    for (const glm::vec2& o : offsets)
      for (const PlacedGlyph& g : layout.glyphs) {
        const glm::vec2 shift = o * text.outlineWidth;
        shape.AddQuad({g.quad.min + shift, g.quad.max + shift}, g.uv);
      }
    shape.colors.resize(shape.positions.size(), rim);
  }

  void Append(const Shape& shape, const Transform& transform, const Look& look, DrawItem& item) {
    const glm::mat4& toWorld = transform.LocalToWorld();
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    for (std::size_t i = 0; i < shape.positions.size(); ++i) {
      glm::vec3 p(toWorld * glm::vec4(shape.positions[i], 0.0f, 1.0f));
      if (!worldSpace_) p.z = 0.0f;  // screen canvases are flat; depth plays no part
      const glm::vec4 tint = i < shape.colors.size() ? look.tint * shape.colors[i] : look.tint;
      list_.vertices.push_back({p, shape.uvs[i], tint, look.grey});
    }
    item.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
    item.indexCount = static_cast<std::uint32_t>(shape.indices.size());
    for (std::uint32_t index : shape.indices) list_.indices.push_back(base + index);
  }

  DrawList& list_;
  std::size_t canvas_ = 0;
  bool worldSpace_ = false;
  float scaleFactor_ = 1.0f;
  std::vector<OpenMask> open_;
};

}  // namespace

// The atlases a scene's texts will ask for, baked side by side before the walk that draws them. Done for a new
// scene, after a frame that baked one (new sizes turned up) and while a scene has shown no text yet; not every
// frame.
// `wait` false only starts the bakes (StartSceneAtlases); the walk that draws the texts waits for them.
static void PrepareSceneAtlases(const Scene& scene, const std::vector<ui::Canvas*>& canvases, bool wait = true) {
  static const Scene* prepared = nullptr;
  static int preparedIndex = -1;
  static int bakedThen = -1;
  static bool sawText = false;
  if (prepared == &scene && preparedIndex == scene.BuildIndex() && bakedThen == BakedAtlasCount() && sawText) return;
  std::vector<AtlasRequest> wanted;
  for (const ui::Canvas* canvas : canvases)
    for (const ui::Graphic* graphic : ui::GraphicsInDrawOrder(*canvas))
      if (const auto* text = dynamic_cast<const ui::Text*>(graphic); text && !text->text.empty())
        wanted.push_back({text->font, text->fontSize * canvas->ScaleFactor()});
  if (!wait) {
    StartAtlases(wanted);
    return;  // the same walk again when the texts are drawn; it finds the bakes in flight
  }
  PrepareAtlases(wanted);
  prepared = &scene;
  preparedIndex = scene.BuildIndex();
  bakedThen = BakedAtlasCount();
  sawText = !wanted.empty();
}

void StartSceneAtlases(const Scene& scene) {
  ui::UpdateLayout(scene);
  PrepareSceneAtlases(scene, ui::CanvasesInDrawOrder(scene), false);
}

DrawList BuildDrawList(const Scene& scene) {
  ui::UpdateLayout(scene);
  DrawList list;
  Builder builder(list);
  const std::vector<ui::Canvas*>& canvases = ui::CanvasesInDrawOrder(scene);
  PrepareSceneAtlases(scene, canvases);
  const Camera* camera = Camera::Main(scene);
  for (const ui::Canvas* canvas : canvases) {
    if (canvas->renderMode != ui::RenderMode::WorldSpace) continue;
    if (!camera) {
      static bool warned = false;
      if (!warned)
        log::Warn("ui", "world-space canvas \"" + canvas->gameObject().name + "\" without a main camera: not drawn");
      warned = true;
      continue;
    }
    builder.AddCanvas(*canvas, camera->ProjectionMatrix() * camera->ViewMatrix());
  }
  const glm::mat4 screen = glm::ortho(0.0f, static_cast<float>(application::ScreenWidth()), 0.0f,
                                      static_cast<float>(application::ScreenHeight()), -1.0f, 1.0f);
  for (const ui::Canvas* canvas : canvases)
    if (canvas->renderMode != ui::RenderMode::WorldSpace) builder.AddCanvas(*canvas, screen);
  return list;
}

std::vector<const DrawItem*> ItemsOf(const DrawList& list, const ui::Graphic& graphic) {
  std::vector<const DrawItem*> out;
  for (const DrawItem& item : list.items)
    if (item.graphic == &graphic) out.push_back(&item);
  return out;
}

}  // namespace engine::ui_draw
