#pragma once

#include <QString>
#include <QVariant>

// One menu row of the Me tab: its title (also the key taps are dispatched
// by), counter, icon and, on the binding row, the binding dictionary.
struct UserCenterData {
    QString cellName;
    QString cellInfoNumbers;
    QString imageName;
    QVariant gameBindInfo;

    // For logs.
    QString description() const
    {
        return QStringList{cellName, cellInfoNumbers, imageName}.join(QStringLiteral(" --- "));
    }
    // The binding row shows the card once the dictionary holds anything.
    bool isBound() const
    {
        return gameBindInfo.typeId() == QMetaType::QVariantMap && !gameBindInfo.toMap().isEmpty();
    }
};
