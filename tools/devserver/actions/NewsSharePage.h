#pragma once

#include <QJsonObject>
#include <QString>

// The share answer of an article page, as the live article pages give it: the
// application asks the page's kx.getShareData (one argument, the JSON text of
// what it asks for) and shares the JSON text the page answers.
namespace newssharepage {

// A script element defining kx.getShareData for the news item: it answers the
// item's title, the start of its article's text as "desc", its share_url as
// "url" and its first picture as "imgLink" (empty without one), and keeps
// every argument it was called with in kx.shareRequests, oldest first.
QString script(const QJsonObject &item, const QString &body);

} // namespace newssharepage
