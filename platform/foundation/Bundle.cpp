#include "foundation/Bundle.h"

#include "foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <sys/stat.h>

namespace fnd {
namespace {
QMutex g_mutex;
QString g_path;
} // namespace

QString Bundle::path()
{
    QMutexLocker lock(&g_mutex);
    if (g_path.isEmpty()) {
        const QString env = qEnvironmentVariable("KX_BUNDLE_DIR");
        g_path = !env.isEmpty() ? env : QCoreApplication::applicationDirPath() + "/resources";
        g_path = QDir::cleanPath(g_path);
    }
    return g_path;
}

QString Bundle::resource(const QString &relativePath)
{
    return path() + "/" + relativePath;
}

void Bundle::setPath(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_path = QDir::cleanPath(path);
}

namespace {

// The escapes \n, \t, \" and \\ inside a quoted text of the table.
QString unescapeStringsText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QHash<QString, QString> readStringsTable(const QString &path)
{
    QHash<QString, QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression entry(
        QStringLiteral(R"re("((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re"));
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        table.insert(unescapeStringsText(match.captured(1)), unescapeStringsText(match.captured(2)));
    }
    return table;
}

} // namespace

QString Bundle::localizedString(const QString &key)
{
    const QHash<QString, QString> table = readStringsTable(resource(QStringLiteral("Localizable.strings")));
    return table.value(key, key);
}

} // namespace fnd

namespace fnd {
namespace {

// What tells one file from another at the same path: a replaced or
// rewritten file differs in one of these.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileIdentity identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct InfoCache {
    QMutex mutex;
    QString path;
    FileIdentity identity;
    std::optional<QVariantMap> info;
    Error error;
};

InfoCache &infoCache()
{
    static InfoCache cache;
    return cache;
}

std::optional<QVariantMap> readInfo(const QString &path, Error *error)
{
    const std::optional<QVariant> root = PropertyList::readFile(path, error);
    if (!root)
        return std::nullopt;
    if (root->typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = Error(QStringLiteral("fnd.bundle"), 1, path + QStringLiteral(": expected dict at root"));
        return std::nullopt;
    }
    return root->toMap();
}

} // namespace

std::optional<QVariantMap> Bundle::info(Error *error)
{
    const QString path = resource(QStringLiteral("Info.plist"));
    const FileIdentity identity = identityOf(path);
    InfoCache &cache = infoCache();
    QMutexLocker lock(&cache.mutex);
    if (cache.path != path || !(cache.identity == identity)) {
        cache.error = Error();
        cache.info = readInfo(path, &cache.error);
        cache.path = path;
        cache.identity = identity;
    }
    if (!cache.info && error)
        *error = cache.error;
    return cache.info;
}

} // namespace fnd
