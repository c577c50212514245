#pragma once

#include "core/kxcolor.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace testcolors {

// The first colour of a key as the bundle's day or night colour table writes
// it, read from the file itself. The picture checks ask for a colour once a
// pixel, so a file is parsed once for as long as it stays the same file (its
// path, size and time of change): a test that points the bundle elsewhere or
// writes another table gets that table's colours.
inline QColor bundleTableColor(bool night, const QString &key)
{
    struct Table {
        qint64 size = -1;
        QDateTime changed;
        bool read = false;
        QVariantMap colors;
        QHash<QString, QColor> parsed;
    };
    static QHash<QString, Table> tables;
    const QString path = fnd::Bundle::resource(night ? "night__KXColorConfiger.plist" : "KXColorConfiger.plist");
    const QFileInfo info(path);
    Table &table = tables[path];
    if (!table.read || table.size != info.size() || table.changed != info.lastModified()) {
        table = Table();
        table.size = info.size();
        table.changed = info.lastModified();
        const auto contents = fnd::PropertyList::readFile(path);
        table.read = contents.has_value();
        if (contents)
            table.colors = contents->toMap();
    }
    if (!table.read)
        return {};
    const auto known = table.parsed.constFind(key);
    if (known != table.parsed.constEnd())
        return *known;
    const QColor color = kxcolor::kx_colorWithHexString(table.colors.value(key).toString().section('-', 0, 0));
    table.parsed.insert(key, color);
    return color;
}

} // namespace testcolors
