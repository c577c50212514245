#pragma once

#include <QMutex>
#include <QString>

// Timing of a script's phases and its error report. The engine marks the
// preparation and reports errors; the other marks are for scripts and screens.
class WaxEngineAnalyse {
public:
    static WaxEngineAnalyse &GetInstance();

    void startPrepareForUserScript(); // clears errCode
    void startLoadUserScript();
    void startExecuteUserScript();
    void endExecuteUserScript();
    void viewWillAppear();
    void viewDidAppear(); // then analyseAndReport
    // A code of 0 changes and logs nothing.
    void errorOccured(int code, const QString &errMsg);
    // Logs "WAX SUCCESS:" with the phase durations, unless an error was reported.
    void analyseAndReport();

    QString luaFilePath() const;
    void setLuaFilePath(const QString &path);
    double startLoadUserScriptTime() const;
    int errCode() const;

private:
    WaxEngineAnalyse() = default;
    static double now();
    mutable QMutex m_mutex;
    QString m_luaFilePath;
    double m_startPrepareTime = 0;
    double m_startLoadUserScriptTime = 0;
    double m_startExecuteUserScriptTime = 0;
    double m_endExecuteUserScriptTime = 0;
    double m_viewWillAppearTime = 0;
    double m_viewDidAppearTime = 0;
    int m_errCode = 0;
};
