#include "foundation/LogFileManager.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace fnd {
namespace {

const QString LogSuffix = QStringLiteral(".log");

// "name 3.log" -> ("name.log", 3); a name without a number counts as 1.
std::pair<QString, int> splitCollisionIndex(const QString &fileName)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) (\\d+)(\\.log)?$"));
    const auto m = numbered.match(fileName);
    if (!m.hasMatch())
        return {fileName, 1};
    return {m.captured(1) + m.captured(3), m.captured(2).toInt()};
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("companion") : name;
}

} // namespace

LogFileManager::LogFileManager(QString logsDirectory)
    : m_logsDirectory(std::move(logsDirectory))
{
}

LogFileManager::~LogFileManager() = default;

QString LogFileManager::logsDirectory() const
{
    return m_logsDirectory.isEmpty() ? Sandbox::caches() + "/Logs" : m_logsDirectory;
}

QString LogFileManager::newLogFileName() const
{
    return applicationName() + " " + QDateTime::currentDateTime().toString("yyyy-MM-dd--HH-mm-ss-zzz") + LogSuffix;
}

bool LogFileManager::isLogFile(const QString &fileName) const
{
    return fileName.startsWith(applicationName() + " ") && fileName.endsWith(LogSuffix);
}

QStringList LogFileManager::sortedLogFilePaths() const
{
    QFileInfoList files = QDir(logsDirectory()).entryInfoList(QDir::Files | QDir::Hidden);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [this](const QFileInfo &f) { return !isLogFile(f.fileName()); }),
                files.end());
    // File times are coarse (a few milliseconds), so files rolled over in
    // quick succession tie; then the name decides, its collision number last.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        if (ta != tb)
            return ta > tb;
        const auto na = splitCollisionIndex(a.fileName()), nb = splitCollisionIndex(b.fileName());
        return na.first != nb.first ? na.first > nb.first : na.second > nb.second;
    });
    QStringList paths;
    for (const QFileInfo &f : files)
        paths << f.absoluteFilePath();
    return paths;
}

QString LogFileManager::createNewLogFile()
{
    const QString folder = logsDirectory();
    if (!QDir().mkpath(folder))
        return {};
    const QString name = newLogFileName();
    const QString stem = name.endsWith(LogSuffix) ? name.chopped(LogSuffix.size()) : name;
    const QString suffix = name.endsWith(LogSuffix) ? LogSuffix : QString();
    // A taken name gets the number after the highest one in use, never a
    // freed lower one, so the numbers keep the order the files were made in.
    int highest = 0;
    for (const QString &existing : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const auto [base, index] = splitCollisionIndex(existing);
        if (base == name)
            highest = std::max(highest, index);
    }
    QString path = folder + "/" + (highest == 0 ? name : stem + " " + QString::number(highest + 1) + suffix);
    for (int attempt = highest + 2; QFileInfo::exists(path); ++attempt)
        path = folder + "/" + stem + " " + QString::number(attempt) + suffix;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    file.close();
    pruneOldFiles(path);
    return path;
}

void LogFileManager::pruneOldFiles(const QString &keep)
{
    if (m_maximumNumberOfLogFiles <= 0)
        return;
    QStringList paths = sortedLogFilePaths();
    // The new file is empty and may share its modification time with the
    // previous one; it must never be the one pruned.
    paths.removeAll(QFileInfo(keep).absoluteFilePath());
    paths.prepend(QFileInfo(keep).absoluteFilePath());
    for (qsizetype i = m_maximumNumberOfLogFiles; i < paths.size(); ++i)
        QFile::remove(paths.at(i));
}

} // namespace fnd
