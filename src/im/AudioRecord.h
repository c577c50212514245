#pragma once

#include <QByteArray>
#include <QString>

// One finished voice recording as the hold-to-talk button hands it on.
struct AudioRecord {
    QByteArray audioData;   // the whole recorded file
    quint64 duration = 0;   // whole seconds, to the nearest second
    QString filePath;
};
