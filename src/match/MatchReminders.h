#pragma once

#include <QString>
#include <QStringList>

// The match reminders of the signed-in user (or of the signed-out device):
// an entry per match in the user defaults, which the schedule rows and the
// match page both read, and a local notification five minutes before the
// start. Both are made and removed together, under one match id.
class MatchReminders {
public:
    // What a reminder is made from; `start` in seconds since 1970.
    struct Match {
        QString matchID;
        double start = 0;
        QStringList teamNames;
        QString fallbackTitle; // used unless there are exactly two teams
    };

    // The user-defaults key of the current user's dictionary.
    static QString dictionaryKey();
    static bool isReminded(const QString &matchID);

    // The body the notification shows.
    static QString alertBody(const Match &match);
    // Stores the entry and schedules the notification at start - LeadSeconds.
    static void add(const Match &match);
    // Removes the entry and cancels every notification of the match (also
    // duplicates that earlier sets left).
    static void remove(const QString &matchID);

    // Whether `secondsToStart` still leaves room for a reminder.
    static bool canRemind(double secondsToStart) { return secondsToStart >= LeadSeconds; }

    static constexpr double LeadSeconds = 300;
    static inline const QString TooLateText = QStringLiteral("比赛开始前5分钟之内无法设置提醒");
    static inline const QString SetText = QStringLiteral("设置提醒成功！");
    static inline const QString CancelledText = QStringLiteral("取消提醒成功！");
    static inline const QString ItemIdKey = QStringLiteral("item_id");
    static inline const QString TypeKey = QStringLiteral("type");
    static inline const QString MatchDetailType = QStringLiteral("match_detail");
};
