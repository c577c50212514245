#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace fnd {

// One posted notification. The object is usually the sender (a QObject
// pointer or a shared record in the variant) and is what observers filter
// on; some notifications carry data there instead (a list, a map, a number).
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

} // namespace fnd
