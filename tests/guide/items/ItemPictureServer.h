#pragma once

// Picture addresses on the development server that say which field of a
// record they came from: each address is new to the picture loader, the
// server answers it with a small plain picture and lists the request under
// the field's name.

#include "support/DevServer.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

class ItemPictureServer {
public:
    // The colour every served picture is filled with.
    static QColor pictureColor() { return QColor(40, 160, 90); }

    // An address for the field ("record image" and the like travel as "record_image").
    QString picture(QString role)
    {
        role.replace(' ', '_');
        testsupport::DevServer::shared().setReply(kAction + role, 200, pictureBytes(), "image/png");
        return testsupport::DevServer::shared().baseUrl() + "/api/" + kAction + role + "?run=" + m_run
               + "&n=" + QString::number(++m_pictures);
    }
    // An address for no field, not counted by picked().
    QString sentinel() { return picture(kSentinel + QString::number(m_pictures)); }

    // The fields whose pictures were asked for since forgetPicks().
    QSet<QString> picked() const
    {
        QSet<QString> roles;
        const QJsonArray requests = testsupport::DevServer::shared().requests();
        for (qsizetype i = m_picksFrom; i < requests.size(); ++i) {
            const QJsonObject request = requests.at(i).toObject();
            const QString action = request.value("action").toString();
            if (action.startsWith(kAction) && !action.startsWith(kAction + kSentinel)
                && request.value("fields").toObject().value("run").toString() == m_run)
                roles.insert(action.mid(kAction.size()).replace('_', ' '));
        }
        return roles;
    }
    void forgetPicks() { m_picksFrom = testsupport::DevServer::shared().requests().size(); }

private:
    static QByteArray pictureBytes()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(pictureColor());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    inline static const QString kAction = QStringLiteral("itemview.picture.");
    inline static const QString kSentinel = QStringLiteral("sentinel");
    const QString m_run =
        QString::number(QDateTime::currentMSecsSinceEpoch()) + QString::number(quintptr(this), 16);
    qsizetype m_picksFrom = 0;
    int m_pictures = 0;
};
