#pragma once

#include "ui/controls/Image.h"

// The small numbers that name the placeholder pictures shown while a remote
// picture loads (and that screens use for their own placeholders).
enum KXPlaceholderType : int {
    KXPlaceholderTypeAvatar = 1,
    KXPlaceholderTypeSmallAvatar = 2,
    KXPlaceholderTypeRedPoint = 3,
    KXPlaceholderTypeLoadFailed = 4,
    KXPlaceholderTypeTextSmall = 5,
    KXPlaceholderTypeTextMedium = 6,
    KXPlaceholderTypeTextLarge = 7,
    KXPlaceholderTypePictureSmall = 8,
    KXPlaceholderTypePictureMedium = 9,
    KXPlaceholderTypePictureLarge = 10,
    KXPlaceholderTypeVideoSmall = 11,
    KXPlaceholderTypeVideoLarge = 12,
};

namespace kxplaceholder {

// The bundle picture of the type, through the named-picture lookup (so the
// night variant in the night theme); any number outside 1..12 gives
// "albums_default.png". Null when the bundle lacks the picture.
ui::Image imageWithType(int type);

} // namespace kxplaceholder
