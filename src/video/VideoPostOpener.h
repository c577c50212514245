#pragma once

#include <QString>

#include <memory>

class KBaseContent;

namespace ui {
class NavigationController;
}

// How the video lists open what a row or tile stands for, by the screens'
// registered names: a news item ("type" "2") in the news detail by its id,
// anything else in the post detail, given either the record itself (read as
// a post record) or only its id. Nothing opens when the screen's library
// did not register it.
namespace VideoPostOpener {

bool openWithRecord(ui::NavigationController *navigation, const std::shared_ptr<KBaseContent> &record,
                    const QString &type, const QString &id);
bool openWithId(ui::NavigationController *navigation, const QString &type, const QString &id);

} // namespace VideoPostOpener
