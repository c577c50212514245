#pragma once

namespace ui {

// What screens answer about the status bar and the device orientation. The
// application runs upright in a phone-sized window, so only the answers are
// kept; nothing rotates.
enum class StatusBarStyle { Default = 0, LightContent = 1 };
enum class StatusBarAnimation { None = 0, Fade = 1, Slide = 2 };

enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 4, LandscapeRight = 3 };

enum InterfaceOrientationMaskFlag : unsigned {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskLandscape = InterfaceOrientationMaskLandscapeLeft | InterfaceOrientationMaskLandscapeRight,
    InterfaceOrientationMaskAll = InterfaceOrientationMaskPortrait | InterfaceOrientationMaskLandscape
                                  | InterfaceOrientationMaskPortraitUpsideDown,
};
using InterfaceOrientationMask = unsigned;

// How a presented controller covers its presenter: full screen (the
// presenter disappears underneath) or over it (the presenter stays on
// screen and keeps its appearance state; the presented view usually has a
// transparent background).
enum class ModalPresentationStyle { FullScreen, OverCurrentContext };

// The edges under which a controller's view extends (below translucent bars).
enum RectEdgeFlag : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1u << 0,
    RectEdgeLeft = 1u << 1,
    RectEdgeBottom = 1u << 2,
    RectEdgeRight = 1u << 3,
    RectEdgeAll = RectEdgeTop | RectEdgeLeft | RectEdgeBottom | RectEdgeRight,
};
using RectEdges = unsigned;

} // namespace ui
