#pragma once

#include "photos/AssetsLibrary.h"
#include "support/TempSandbox.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

// A fresh sandbox whose library sits at the default place, files written into
// it with chosen modification times, and the process-wide switches put back.
class PhotoLibraryFixture : public ::testing::Test {
protected:
    PhotoLibraryFixture()
        : m_savedRootVariable(qgetenv("KX_PHOTO_LIBRARY"))
        , m_base(QDateTime::currentDateTimeUtc().addSecs(-3600))
    {
        qunsetenv("KX_PHOTO_LIBRARY");
    }
    ~PhotoLibraryFixture() override
    {
        photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Authorized);
        photos::AssetsLibrary::setSaveFailure(std::nullopt);
        if (m_savedRootVariable.isNull())
            qunsetenv("KX_PHOTO_LIBRARY");
        else
            qputenv("KX_PHOTO_LIBRARY", m_savedRootVariable);
    }

    QString libraryRoot() const { return sandbox.root() + "/Documents/PhotoLibrary"; }
    QString pathIn(const QString &relative) const { return libraryRoot() + "/" + relative; }

    // Written under the library root, dated `second` seconds after a fixed
    // moment an hour ago (so the order of files is the order of seconds).
    QString writePicture(const QString &relative, const QImage &image, int second = 0, const char *format = nullptr)
    {
        const QString path = pathIn(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        date(path, second);
        return path;
    }
    QString writeFile(const QString &relative, const QByteArray &bytes, int second = 0)
    {
        const QString path = sandbox.writeFile("Documents/PhotoLibrary/" + relative, bytes);
        date(path, second);
        return path;
    }
    void date(const QString &path, int second) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(m_base.addSecs(second), QFileDevice::FileModificationTime));
    }

    static QImage filled(int width, int height, const QColor &color)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    // `edge` with a centred band of `middle` as wide (or tall) as the shorter side.
    static QImage banded(int width, int height, const QColor &edge, const QColor &middle)
    {
        QImage image = filled(width, height, edge);
        const int side = qMin(width, height);
        QPainter(&image).fillRect((width - side) / 2, (height - side) / 2, side, side, middle);
        return image;
    }
    static bool near(const QColor &a, const QColor &b, int tolerance = 24)
    {
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
               && qAbs(a.blue() - b.blue()) <= tolerance;
    }

    testsupport::TempSandbox sandbox;

private:
    QByteArray m_savedRootVariable;
    QDateTime m_base;
};
