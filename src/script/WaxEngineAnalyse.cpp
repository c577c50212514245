/*
 * Collects wall-clock marks for the phases of a script run and turns them into one compact JSON
 * log line. A run begins by clearing the error code and marking the preparation; later marks
 * overwrite single fields, and the appearance of the view triggers the report. An error is logged
 * at once and suppresses the success report until the next preparation. One mutex guards the path,
 * marks and code.
 */
#include "script/WaxEngineAnalyse.h"

#include "foundation/Log.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace {

QString analyseText(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

// "%.5f" of the duration, kept as a number.
double analyseSeconds(double from, double to) { return QString::number(to - from, 'f', 5).toDouble(); }

} // namespace

WaxEngineAnalyse &WaxEngineAnalyse::GetInstance()
{
    static WaxEngineAnalyse analyse;
    return analyse;
}

// Seconds with the milliseconds as fraction: 1500 ms gives 1.5.
double WaxEngineAnalyse::now() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// Resets only the error code and this mark; the other marks keep their earlier values until their
// own calls.
void WaxEngineAnalyse::startPrepareForUserScript()
{
    QMutexLocker lock(&m_mutex);
    m_errCode = 0;
    m_startPrepareTime = now();
}

void WaxEngineAnalyse::startLoadUserScript()
{
    QMutexLocker lock(&m_mutex);
    m_startLoadUserScriptTime = now();
}

void WaxEngineAnalyse::startExecuteUserScript()
{
    QMutexLocker lock(&m_mutex);
    m_startExecuteUserScriptTime = now();
}

void WaxEngineAnalyse::endExecuteUserScript()
{
    QMutexLocker lock(&m_mutex);
    m_endExecuteUserScriptTime = now();
}

void WaxEngineAnalyse::viewWillAppear()
{
    QMutexLocker lock(&m_mutex);
    m_viewWillAppearTime = now();
}

void WaxEngineAnalyse::viewDidAppear()
{
    {
        // The inner scope frees the mutex before analyseAndReport() locks it again; QMutex is not
        // recursive by default, so holding it would deadlock.
        QMutexLocker lock(&m_mutex);
        m_viewDidAppearTime = now();
    }
    analyseAndReport();
}

void WaxEngineAnalyse::errorOccured(int code, const QString &errMsg)
{
    if (code == 0)
        return;
    QVariantMap report;
    {
        // Only the shared fields need the lock; the text is built and logged after it is released.
        QMutexLocker lock(&m_mutex);
        m_errCode = code;
        if (!m_luaFilePath.isEmpty())
            report.insert(QStringLiteral("luaFilePath"), m_luaFilePath);
    }
    report.insert(QStringLiteral("WaxErrorCode"), code);
    if (!errMsg.isEmpty())
        report.insert(QStringLiteral("param_FailCode"), errMsg);
    fnd::log::error(QStringLiteral("WAX ERR:") + analyseText(report));
}

void WaxEngineAnalyse::analyseAndReport()
{
    QVariantMap report;
    {
        QMutexLocker lock(&m_mutex);
        if (m_errCode != 0)
            return;
        if (!m_luaFilePath.isEmpty())
            report.insert(QStringLiteral("luaFilePath"), m_luaFilePath);
        // With preparation at 10.0, loading at 10.25, execution at 10.5 and its end at 11.5, the
        // first three durations are 0.25, 0.25 and 1. The two view durations count from the
        // preparation, so they include the phases before them.
        report.insert(QStringLiteral("prepareForUserLuaTime"), analyseSeconds(m_startPrepareTime, m_startLoadUserScriptTime));
        report.insert(QStringLiteral("loadToExecuteUserLuaTime"),
                      analyseSeconds(m_startLoadUserScriptTime, m_startExecuteUserScriptTime));
        report.insert(QStringLiteral("totalExecuteUserLuaTime"),
                      analyseSeconds(m_startExecuteUserScriptTime, m_endExecuteUserScriptTime));
        report.insert(QStringLiteral("prepareToViewWillAppearTime"), analyseSeconds(m_startPrepareTime, m_viewWillAppearTime));
        report.insert(QStringLiteral("prepareToViewDidAppearTime"), analyseSeconds(m_startPrepareTime, m_viewDidAppearTime));
    }
    fnd::log::info(QStringLiteral("WAX SUCCESS:") + analyseText(report));
}

QString WaxEngineAnalyse::luaFilePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_luaFilePath;
}

void WaxEngineAnalyse::setLuaFilePath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_luaFilePath = path;
}

double WaxEngineAnalyse::startLoadUserScriptTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_startLoadUserScriptTime;
}

int WaxEngineAnalyse::errCode() const
{
    QMutexLocker lock(&m_mutex);
    return m_errCode;
}
