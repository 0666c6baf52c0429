// Pictures of the bullet shop and the weapon panel: the popup window, a
// shop cell and the selection frame round the chosen cell. Drawn in white and
// light greys for an Image to tint.
#pragma once

#include "game/art/art_jobs.h"

namespace game::art {

inline constexpr const char* kPopupWindowSprite = "popup_window";
inline constexpr const char* kShopCellSprite = "shop_cell";
inline constexpr const char* kSelectionFrameSprite = "selection_frame";

// Jobs that register the three pictures.
void AddMetaArtJobs(ArtJobs& jobs);

}  // namespace game::art
