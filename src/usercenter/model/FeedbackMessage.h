#pragma once

#include <QDateTime>
#include <QString>

// One message of a feedback conversation: when, what, and whether the user
// wrote it.
struct FeedbackMessage {
    QDateTime timestamp;
    QString content;
    bool isSelf = false;
};
