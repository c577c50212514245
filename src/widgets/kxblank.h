#pragma once

#include "ui/controls/Image.h"

#include <QString>

#include <functional>

namespace ui {
class View;
}

class KXBlankView;

// The blank state any view can cover itself with when it has nothing to
// show: a KXBlankView on top of the view, found again by its tag (so a view
// has at most one), with an optional action that a tap on it runs.
namespace kxblank {

// Blank types and the bundle picture each names; any other value shows no
// picture.
enum KXBlankType : qint32 {
    KXBlankTypeLoadFailed = 0,
    KXBlankTypeNoAttention = 1,
    KXBlankTypeNoFavourite = 2,
    KXBlankTypeNoComment = 3,
    KXBlankTypeNoTopic = 4,
    KXBlankTypeNoStranger = 5,
};

constexpr int BlankViewTag = -8709141;

// Shows the overlay, or updates the one shown. A null picture, title or
// message removes that part. An action replaces the stored one; without one
// the stored action stays in force.
void showBlankWithImage(ui::View *view, const ui::Image &image, const QString &title, const QString &message,
                        std::function<void()> action, double offsetY);
void showBlankWithImage(ui::View *view, const ui::Image &image, const QString &title, const QString &message,
                        std::function<void()> action);
void showBlankWithType(ui::View *view, qint32 type, const QString &title, const QString &message,
                       std::function<void()> action, double offsetY);
void showBlankWithType(ui::View *view, qint32 type, const QString &title, const QString &message,
                       std::function<void()> action);
// Removes the overlay and forgets the action.
void dismissBlank(ui::View *view);

// What a tap on the overlay does: runs the stored action, when there is one.
void blankAction(ui::View *view);

// The overlay now shown on the view, or null.
KXBlankView *blankView(ui::View *view);
// The picture a blank type names (null for an unknown type).
ui::Image imageForBlankType(qint32 type);

} // namespace kxblank
