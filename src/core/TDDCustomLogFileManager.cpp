#include "core/TDDCustomLogFileManager.h"

namespace {

const QString kPrefix = QStringLiteral("ViDozu_");
const QString kSuffix = QStringLiteral(".log");
constexpr int kMinimumDateLength = 10;

} // namespace

std::shared_ptr<TDDCustomLogFileManager> TDDCustomLogFileManager::sharedInstance()
{
    static const auto manager = std::make_shared<TDDCustomLogFileManager>();
    return manager;
}

const QString &TDDCustomLogFileManager::logFileDateFormatter()
{
    static const QString pattern = QStringLiteral("yyyy-MM-dd");
    return pattern;
}

QString TDDCustomLogFileManager::logFileName(const QDate &date)
{
    return QStringLiteral("%1%2.log").arg(kPrefix, date.toString(logFileDateFormatter()));
}

QString TDDCustomLogFileManager::newLogFileName() const
{
    return logFileName(QDate::currentDate());
}

bool TDDCustomLogFileManager::isLogFile(const QString &fileName) const
{
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(kSuffix))
        return false;
    const QString between = fileName.mid(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    if (between.size() < kMinimumDateLength)
        return false;
    return QDate::fromString(between, logFileDateFormatter()).isValid();
}
