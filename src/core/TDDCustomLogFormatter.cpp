#include "core/TDDCustomLogFormatter.h"

#include <QFileInfo>

// Qt's date formatting keeps no shared state, so the formatter needs no
// per-thread date formatters however many outputs share it.

std::shared_ptr<TDDCustomLogFormatter> TDDCustomLogFormatter::sharedInstance()
{
    static const auto formatter = std::make_shared<TDDCustomLogFormatter>();
    return formatter;
}

QString TDDCustomLogFormatter::formatLogMessage(const fnd::log::Message &message) const
{
    return QStringLiteral("%1 [%2:%3] %4|%5|%6:%7|%8")
        .arg(stringFromDate(message.time), message.threadName, QString::number(message.threadId),
             getLogLevelDes(int(message.level)), contextName(message.context),
             QFileInfo(message.file).completeBaseName(), QString::number(message.line), message.text);
}

QString TDDCustomLogFormatter::stringFromDate(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
}

QString TDDCustomLogFormatter::getLogLevelDes(int levelFlag)
{
    switch (levelFlag) {
    case 1: return QStringLiteral("EVEN");
    case 2: return QStringLiteral("WARN");
    case 4: return QStringLiteral("INFO");
    case 8: return QStringLiteral("DEBU");
    case 16: return QStringLiteral("VERB");
    default: return QStringLiteral("UNKN");
    }
}

QString TDDCustomLogFormatter::contextName(int context)
{
    switch (context) {
    case 0: return QStringLiteral("ViDozu");
    case 1: return QStringLiteral("IMSDK");
    default: return QString::number(context);
    }
}
