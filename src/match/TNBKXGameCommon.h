#pragma once

#include <QString>

namespace ui {
class View;
class ViewController;
} // namespace ui

// Helpers the live-room screens share.
namespace TNBKXGameCommon {

// Puts the screen's title label, one line as wide as its text (at most the
// screen's width) and as high as the navigation bar, tail-truncated and
// centred, into a container that keeps it centred when bar items take room.
void fixTitleViewCenterWithVC(ui::ViewController *controller);

// The prompt of an empty or offline list: the picture at its own size centred
// at the top and the text under it, on a view 156 hp down the screen.
ui::View *creatNoDataPromatViewWithPromatImage(const QString &image, const QString &content);

} // namespace TNBKXGameCommon
