#pragma once

// The subject page opened as its openers open it (by class name, then
// initWithID and the custom object; or made plainly, as the news page does),
// as the root of a navigation controller on the theme window, against the
// development server's guide subjects (see ListPageFixture.h).

#include "../lists/ListPageFixture.h"

#include "guide/KXSearchVC.h"
#include "guide/KXStrategyDataManager.h"
#include "guide/VZSubjectsDetailVC.h"

#include "community/model/VZFeedListData.h"
#include "core/KXModelTableViewController.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

class SubjectPageHolder : public ListPageHolder {
protected:
    VZSubjectsDetailVC *openSubject(const QVariantMap &fields, const QString &id, const QString &title = QString(),
                                    const std::any &custom = std::any())
    {
        return openPage<VZSubjectsDetailVC>(QStringLiteral("VZSubjectsDetailVC"), fields, id, title, custom);
    }
    // Made as the news page makes it: by name, nothing handed over; with
    // `initialise`, initWithID with an empty id and title and no template.
    VZSubjectsDetailVC *openPlainSubject(bool initialise = false)
    {
        std::unique_ptr<ui::ViewController> made =
            fnd::ClassRegistry::create<ui::ViewController>(QStringLiteral("VZSubjectsDetailVC"));
        auto *page = dynamic_cast<VZSubjectsDetailVC *>(made.get());
        if (!page)
            return nullptr;
        if (initialise)
            page->initWithID(QString(), QString(), nullptr);
        navigation = new ui::NavigationController(made.release());
        navigation->navigationBar()->setTranslucent(false);
        pageWindow->setRootViewController(navigation);
        EXPECT_TRUE(ui::test::runUntil([&] { return page->isViewLoaded() && page->view()->window(); }, 4000));
        page->view()->layoutIfNeeded();
        return page;
    }

    // Until the list holds `count` rows and neither request nor refresh runs.
    static bool waitForRows(VZSubjectsDetailVC *page, size_t count)
    {
        return ui::test::runUntil(
            [&] {
                KXModelTableViewController *list = page->tableVC();
                return list && list->dataArray().size() >= count && !list->isLoading() &&
                       page->getDataHandl() == -1 && !kxrefresh::headerRefreshing(list->tableView());
            },
            10000);
    }
    static std::shared_ptr<VZFeedListData> rowRecord(VZSubjectsDetailVC *page, size_t row)
    {
        const auto &rows = page->tableVC()->dataArray();
        if (row >= rows.size())
            return nullptr;
        const auto *post = std::any_cast<std::shared_ptr<VZFeedListData>>(&rows.at(row));
        return post ? *post : nullptr;
    }
    // "id|id|..." of the rows.
    static QString rowIds(VZSubjectsDetailVC *page)
    {
        QStringList ids;
        for (size_t i = 0; i < page->tableVC()->dataArray().size(); ++i)
            ids << (rowRecord(page, i) ? rowRecord(page, i)->id : QStringLiteral("?"));
        return ids.join('|');
    }

    // A reply of the given posts, as the server's envelope.
    static QByteArray postsReply(const QJsonArray &posts, int listSize = 10)
    {
        return QJsonDocument(QJsonObject{{"code", 200},
                                         {"message", "ok"},
                                         {"list_size", QString::number(listSize)},
                                         {"data", posts}})
            .toJson(QJsonDocument::Compact);
    }
    static QJsonObject post(const QString &id, const QString &type, const QString &title)
    {
        return QJsonObject{{"id", id},        {"type", type},          {"title", title},
                           {"user_name", "攻略组"}, {"image_count", "0"}, {"has_video", "0"},
                           {"good_count", "3"}, {"comment_count", "4"}, {"publish_time", "1717200000"}};
    }
};

inline const QString kSubjectAlbumRows = QStringLiteral("AlbumDetail_Adapter07");
inline const QString kSubjectPostRows = QStringLiteral("AlbumDetail_Adapter08");

// A subject page test on the theme window, the development server and analytics reset after it.
class SubjectPageTest : public ThemeFixture, public SubjectPageHolder {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        auto *themeWindow = KXThemeWindow::shareInstance();
        themeWindow->makeKeyAndVisible();
        ASSERT_NO_FATAL_FAILURE(startPages(themeWindow));
        KXStrategyDataManager::reset();
    }
    void TearDown() override
    {
        endPages();
        KXStrategyDataManager::reset();
        analytics::AnalyticsClient::shared().reset();
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
};
