// Pictures of the bullet shop and the weapon panel: the popup window, a
// shop cell and the selection frame round the chosen cell. Drawn in white and
// light greys for an Image to tint.
#pragma once

namespace game::art {

inline constexpr const char* kPopupWindowSprite = "popup_window";
inline constexpr const char* kShopCellSprite = "shop_cell";
inline constexpr const char* kSelectionFrameSprite = "selection_frame";

void RegisterMetaArt();

}  // namespace game::art
