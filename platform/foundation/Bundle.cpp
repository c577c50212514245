#include "foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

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
