#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace ui {
class ViewController;
}

// The tags of a wallpaper or ringtone subject as their screens order them:
// entries whose is_parent is 0 (or missing) first, in the reverse of the
// reply's order, then the others in order. An entry without a name or an id
// is left out (it could neither be titled nor asked for).
struct SurroundTags {
    QStringList names;
    QStringList ids;

    // Nothing unless the reply is a dictionary with an array under "data".
    static std::optional<SurroundTags> fromReply(const QVariant &reply);

    using PageFactory = std::function<ui::ViewController *(const QString *tagId)>;

    // One page per tag under a title bar, or, without tags, one page made
    // with no tag; added as the screen's child and its view as a subview.
    static void install(ui::ViewController *screen, const SurroundTags &tags, const PageFactory &makePage);

    // Asks for the tags through `request` and installs their pages once
    // they come, unless the screen is gone by then; a failure shows its text.
    static void load(ui::ViewController *screen, const std::function<int(KXSuccess, KXFailure)> &request,
                     PageFactory makePage);
};
