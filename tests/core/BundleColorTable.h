#pragma once

#include "core/kxcolor.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <map>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace testcolors {

// Tells whether anything in the folders of the tables read so far changed
// since the last question: the kernel queues the news as the change is made,
// so a test that writes a table and then asks for a colour finds it here. It
// spares the picture checks a look at the file for every pixel. Without the
// kernel's notices (no descriptor) it answers yes every time.
class TableFolders {
public:
    TableFolders() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~TableFolders()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TableFolders(const TableFolders &) = delete;
    TableFolders &operator=(const TableFolders &) = delete;

    // Watches the folders of the table and, when it is a link, of the file it
    // leads to; false when one of them cannot be watched (not there yet).
    bool watch(const QString &path)
    {
        bool all = m_fd >= 0;
        for (const QString &file : {path, QFileInfo(path).canonicalFilePath()}) {
            const QString folder = QFileInfo(file).absolutePath();
            if (!all || file.isEmpty() || m_watched.contains(folder))
                continue;
            constexpr uint32_t kChanges = IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_DELETE_SELF
                | IN_MODIFY | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO;
            if (::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kChanges) < 0)
                all = false;
            else
                m_watched.insert(folder);
        }
        return all;
    }
    bool changed()
    {
        if (m_fd < 0)
            return true;
        bool any = false;
        alignas(inotify_event) char buffer[4096];
        while (::read(m_fd, buffer, sizeof buffer) > 0)
            any = true;
        return any;
    }
    // A folder watched no more (gone, moved) is watched again when a table there is read.
    void forget() { m_watched.clear(); }

private:
    int m_fd = -1;
    QSet<QString> m_watched;
};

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
        bool checked = false; // size and time looked at since the folders last changed
        QVariantMap colors;
        QHash<QString, QColor> parsed;
        QString lastKey; // the key asked last, as a pixel counter asks it again and again
        QColor lastColor;
    };
    // A map keeps its entries in place, so the table used last is held by address.
    static std::map<QString, Table> tables;
    static TableFolders folders;
    struct Last {
        QString bundle;
        Table *table = nullptr;
    };
    static Last last[2];
    if (folders.changed()) {
        for (auto &entry : tables)
            entry.second.checked = false;
        folders.forget();
    }
    const QString bundle = fnd::Bundle::path();
    Last &mine = last[night ? 1 : 0];
    if (!mine.table || mine.bundle != bundle) {
        const QString path = fnd::Bundle::resource(night ? "night__KXColorConfiger.plist" : "KXColorConfiger.plist");
        mine = Last{bundle, &tables[path]};
    }
    Table &table = *mine.table;
    if (!table.checked) {
        const QString path = fnd::Bundle::resource(night ? "night__KXColorConfiger.plist" : "KXColorConfiger.plist");
        // Watched before the look, so a change made after it is noticed.
        const bool watched = folders.watch(path);
        const QFileInfo info(path);
        if (!table.read || table.size != info.size() || table.changed != info.lastModified()) {
            table = Table();
            table.size = info.size();
            table.changed = info.lastModified();
            const auto contents = fnd::PropertyList::readFile(path);
            table.read = contents.has_value();
            if (contents)
                table.colors = contents->toMap();
        }
        table.checked = watched;
    }
    if (!table.read)
        return {};
    if (!table.lastKey.isNull() && table.lastKey == key)
        return table.lastColor;
    auto known = table.parsed.constFind(key);
    if (known == table.parsed.constEnd()) {
        const QColor color = kxcolor::kx_colorWithHexString(table.colors.value(key).toString().section('-', 0, 0));
        known = table.parsed.insert(key, color);
    }
    table.lastKey = key;
    table.lastColor = *known;
    return *known;
}

} // namespace testcolors
