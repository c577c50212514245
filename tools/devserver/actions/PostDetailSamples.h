#pragma once

#include <QString>

class ActionRegistry;

// The posts "dynamic.getbyid" answers (data/actions/dynamic.getbyid.json),
// each with its whole page (data/files/web/post-*.html) as content.
namespace postdetail {

// The user_id of the detail sample with that id, or an empty text.
QString poster(const ActionRegistry &registry, const QString &id);

} // namespace postdetail
