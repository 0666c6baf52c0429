/*
 * Looks the rectangle up anew on each call; no pointer is kept.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Graphic::Rectangle() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace engine::ui
