#pragma once

// Guide item views on a window of a phone-sized host, in the day theme, with
// records read from JSON text the way replies are, and picture addresses on
// the development server that name which field they came from.


#include "../../core/ThemeFixture.h"

#include "guide/items/BaseItemView.h"
#include "guide/items/ItemViewClasses.h"

#include "community/model/VZFeedListData.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "support/DevServer.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class ItemViewFixture : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_TRUE(ItemViewClasses::registerAll());
        forgetPicks();
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        delete window;
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // A view of the named class on the window, at the top left.
    template <class T = ui::View>
    T *make(const QString &className)
    {
        ui::View *view = ItemViewClasses::make(className);
        EXPECT_NE(view, nullptr) << className.toStdString();
        if (!view)
            return nullptr;
        window->addSubview(view);
        auto *typed = dynamic_cast<T *>(view);
        EXPECT_NE(typed, nullptr) << className.toStdString();
        return typed;
    }

    static std::shared_ptr<VZFeedListData> post(const char *json)
    {
        return VZFeedListData::createWithJSON(QJsonDocument::fromJson(json).object());
    }
    static std::shared_ptr<KXSuperSubjecAliastListData> subject(const char *json)
    {
        return KXSuperSubjecAliastListData::createWithJSON(QJsonDocument::fromJson(json).object());
    }

    // A picture address of its own (never in the loader's caches), named after the field it stands
    // in ("record image" and the like as "record_image"): the server answers
    // it with a small picture and lists the request under that name.
    QString picture(QString role)
    {
        role.replace(' ', '_');
        testsupport::DevServer::shared().setReply(kPictureAction + role, 200, pictureBytes(), "image/png");
        return testsupport::DevServer::shared().baseUrl() + "/api/" + kPictureAction + role + "?run=" + m_run
               + "&n=" + QString::number(++m_pictures);
    }
    // The fields whose pictures were asked of the server since forgetPicks(),
    // by the names picture() took.
    QSet<QString> picked() const
    {
        QSet<QString> roles;
        const QJsonArray requests = testsupport::DevServer::shared().requests();
        for (qsizetype i = m_picksFrom; i < requests.size(); ++i) {
            const QJsonObject request = requests.at(i).toObject();
            const QString action = request.value("action").toString();
            if (action.startsWith(kPictureAction) && !action.contains("sentinel")
                && request.value("fields").toObject().value("run").toString() == m_run)
                roles.insert(action.mid(kPictureAction.size()).replace('_', ' '));
        }
        return roles;
    }
    void forgetPicks() { m_picksFrom = testsupport::DevServer::shared().requests().size(); }

    static ui::Image placeholder() { return kxplaceholder::imageWithType(9); }
    // The view comes to show a fetched picture.
    static bool fetches(ui::ImageView *view)
    {
        return ui::test::runUntil([&] { return view->image() != placeholder(); }, 10000);
    }
    // The view still shows the placeholder once a picture asked for after it
    // has come (a picture the view asked for before would be in by then).
    bool keepsPlaceholder(ui::ImageView *view)
    {
        auto *sentinel = new ui::ImageView();
        window->addSubview(sentinel);
        kxwebimage::kx_setImageWithURL(sentinel, picture("sentinel" + QString::number(++m_sentinels)), 9);
        EXPECT_TRUE(fetches(sentinel));
        sentinel->removeFromSuperview();
        return view->image() == placeholder();
    }

    static ::testing::AssertionResult near(const ui::Rect &seen, const ui::Rect &wanted)
    {
        const auto close = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        if (close(seen.x(), wanted.x()) && close(seen.y(), wanted.y()) && close(seen.width(), wanted.width())
            && close(seen.height(), wanted.height()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                                             << seen.height() << " instead of " << wanted.x() << "," << wanted.y()
                                             << " " << wanted.width() << "x" << wanted.height();
    }

    ui::Window *window = nullptr;

private:
    static QByteArray pictureBytes()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(40, 160, 90));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    inline static const QString kPictureAction = QStringLiteral("itemview.picture.");
    QString m_run = QString::number(QDateTime::currentMSecsSinceEpoch()) + QString::number(quintptr(this), 16);
    qsizetype m_picksFrom = 0;
    int m_pictures = 0;
    int m_sentinels = 0;
};
