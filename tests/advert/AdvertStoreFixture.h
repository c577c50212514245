/*
 * Gives advert store tests a repeatable world: a standing clock, a private image cache, the shared
 * development server, and builders for feed items and own adverts. SetUp puts the loader, the
 * clock source and an empty advert list into process-wide state, and TearDown undoes this, since
 * that state outlives the fixture. The builders take picture addresses from the server and feed
 * timestamps from `now`, so the cache helper, the request look-up and the adverts agree about the
 * same pictures and the same moment.
 */
#pragma once

#include "advert/AdvertClock.h"
#include "advert/AdvertDataManager.h"

#include "community/model/VZFeedListData.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include "image/ImageLoader.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// A fresh sandbox, an image cache of its own, the development server's
// pictures and a clock that stands still at `now` until a test moves it.
class AdvertStoreFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        m_loader = std::make_shared<img::ImageLoader>(m_sandbox.root() + "/image-cache");
        img::ImageLoader::setShared(m_loader);
        // The source answers in milliseconds: `now` = 1700000000 gives 1700000000250, a quarter
        // second past the whole one. It reads `now` through `this` at each call, so assigning
        // `now` moves the clock at once.
        AdvertClock::setSource([this] { return now * 1000 + 250; });
        AdvertDataManager::sharedInstance().setAdvertArray({});
    }
    void TearDown() override
    {
        AdvertDataManager::sharedInstance().setAdvertArray({});
        // The source holds a pointer to this fixture, so it has to be gone before the fixture is
        // destroyed.
        AdvertClock::setSource(nullptr);
        img::ImageLoader::setShared(nullptr);
    }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    QString image(const QString &name) const { return server().baseUrl() + "/files/images/" + name; }
    void markCached(const QString &url)
    {
        // One pixel is enough, as only its presence under the loader's own key counts. The
        // argument is the full address from image(), whereas fetched() takes the bare file name.
        QImage pixels(1, 1, QImage::Format_RGB32);
        pixels.fill(Qt::green);
        m_loader->cache().storeInMemory(img::ImageLoader::cacheKey(QUrl(url)), img::WebImage(ui::Image(pixels)));
    }
    // Whether the picture was asked of the server (a prefetch).
    static bool fetched(const QString &name)
    {
        const QJsonArray requests = server().requests();
        for (const QJsonValue &request : requests) {
            if (request.toObject().value("path").toString() == "/files/images/" + name)
                return true;
        }
        return false;
    }
    // The beacon hits the server answered with success, oldest first.
    static QJsonArray hits()
    {
        // A body that does not parse, or lacks data or hits, ends as an empty array.
        const QByteArray body = server().get("/api/devserver.beacons");
        return QJsonDocument::fromJson(body).object().value("data").toObject().value("hits").toArray();
    }
    static QJsonArray hitsOn(const QString &path)
    {
        QJsonArray found;
        for (const QJsonValue &hit : hits()) {
            if (hit.toObject().value("path").toString() == path)
                found.append(hit);
        }
        return found;
    }
    // ago(60) gives "1699999940"; a negative argument gives a time ahead of the clock.
    QString ago(qint64 seconds) const { return QString::number(now - seconds); }

    std::shared_ptr<VZFeedListData> feedItem(const QString &title, qint64 age,
                                             const QString &picture = "green.jpg") const
    {
        auto advert = AdvertModel::create();
        advert->title = title;
        advert->url = image(picture);
        advert->currentTime = ago(age);
        auto item = VZFeedListData::create();
        item->title = title;
        item->advert = advert;
        return item;
    }
    // An own advert with one window and one creative.
    std::shared_ptr<SelfAdvert> ownAdvert(const QString &id, const QString &position, qint64 start, qint64 end,
                                          const QString &creative = "img", const QString &picture = "green.jpg") const
    {
        const QString url = image(picture);
        // The material gets only the list its type names. For "img" the pictures lie directly in
        // the list, for "multi_img" and "feeds" one level deeper under "imgs"; another type leaves
        // the material without a picture.
        QVariantMap material{{"type", creative}};
        if (creative == "img")
            material.insert("img", QVariantList{QVariantMap{{"url", url}}});
        if (creative == "multi_img")
            material.insert("multi_img", QVariantList{QVariantMap{{"imgs", QVariantList{QVariantMap{{"url", url}}}}}});
        if (creative == "feeds")
            material.insert("feeds", QVariantList{QVariantMap{{"imgs", QVariantList{QVariantMap{{"url", url}}}}}});
        const QVariantMap source{{"int_id", id},
                                 {"expiry_date", QVariantList{QVariantMap{{"start", QString::number(start)},
                                                                          {"end", QString::number(end)}}}},
                                 {"materials", QVariantList{material}}};
        // Position and fetch time are local fields that the mapping does not fill, so they are set
        // on the finished record.
        auto advert = SelfAdvert::createWithDictionary(source);
        advert->type = position;
        advert->currentTime = QString::number(now);
        return advert;
    }
    template <class List>
    static QStringList idsOf(const List &adverts)
    {
        QStringList ids;
        for (const auto &advert : adverts)
            ids << advert->int_id;
        return ids;
    }
    static QStringList titlesOf(const QList<AdvertDataManager::FeedItem> &items)
    {
        QStringList titles;
        for (const auto &item : items)
            titles << item->title;
        return titles;
    }

    // In seconds. Adverts already built keep the time they were stamped with when a test changes
    // this.
    qint64 now = 1700000000;
    // Declared before the loader and so destroyed after it, because the image cache lies under
    // this root.
    testsupport::TempSandbox m_sandbox;
    std::shared_ptr<img::ImageLoader> m_loader;
};
