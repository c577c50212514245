#pragma once

// The guide's list pages opened as the guide opens them (made by class name,
// initWithID with a template made in the test, then the custom object), as
// the root of a navigation controller on the theme window, against the
// development server's guide subjects: alias "subject_guide" files subjects
// "1" (no children) and "82" (children "821", "822"); subjects "1", "82",
// "821" and "822" list 25 posts, 10 a page.

#include "../../core/ThemeFixture.h"
#include "../../network/RequestOutcome.h"

#include "analytics/AnalyticsClient.h"
#include "guide/GuideScreens.h"
#include "guide/ItemDetailCell.h"
#include "guide/StrategyDetailModelVC.h"
#include "guide/StrategyModelCell.h"
#include "guide/StrategyModelVC.h"
#include "guide/items/BaseItemView.h"
#include "guide/items/ItemViewClasses.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeWindow.h"
#include "core/kxrefresh.h"
#include "foundation/ClassRegistry.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "network/KXRequestObject.h"
#include "network/KXViewTempleteData.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <any>
#include <memory>

class ListPageHolder {
protected:
    using Record = StrategyListVC::Record;

    void startPages(KXThemeWindow *themeWindow)
    {
        pageWindow = themeWindow;
        ASSERT_TRUE(GuideScreens::registerAll());
        ItemViewClasses::registerAll();
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        ui::Toast::resetDefaults();
        ui::Toast::setMinimumDisplayTime(0);
    }
    void endPages()
    {
        if (pageWindow && pageWindow->rootViewController())
            pageWindow->setRootViewController(nullptr);
        m_requests.tearDown();
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    static KXViewTempleteProtocol::Template pageTemplate(const QVariantMap &fields)
    {
        return KXViewTempleteData::createWithDictionary(fields);
    }
    static Record subject(const QString &id, const QString &name, const QString &isParent = QStringLiteral("1"))
    {
        return KXSuperSubjecAliastListData::createWithDictionary(
            QVariantMap{{"id", id}, {"name", name}, {"is_parent", isParent}});
    }

    // A page of the class, made and handed over as navigation does, then shown.
    template <class Page>
    Page *openPage(const QString &className, const QVariantMap &fields, const QString &id, const QString &title,
                   const std::any &custom = std::any())
    {
        std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>(className);
        auto *page = dynamic_cast<Page *>(made.get());
        EXPECT_NE(page, nullptr) << className.toStdString();
        if (!page)
            return nullptr;
        page->initWithID(id, title, pageTemplate(fields));
        if (custom.has_value())
            page->setCustomData(custom);
        navigation = new ui::NavigationController(made.release());
        // As the application's: pages start below the bar.
        navigation->navigationBar()->setTranslucent(false);
        pageWindow->setRootViewController(navigation);
        EXPECT_TRUE(ui::test::runUntil([&] { return page->isViewLoaded() && page->view()->window(); }, 4000));
        page->view()->layoutIfNeeded();
        return page;
    }
    StrategyModelVC *openModel(const QVariantMap &fields, const QString &id, const QString &title = QString())
    {
        return openPage<StrategyModelVC>(QStringLiteral("StrategyModelVC"), fields, id, title);
    }

    // Waits until the server received that many requests of the action.
    static QList<QJsonObject> waitForRequests(const QString &action, int count = 1)
    {
        ui::test::runUntil([&] { return server().requestsFor(action).size() >= count; }, 10000);
        return server().requestsFor(action);
    }
    static QVariantMap paramsOf(const QJsonObject &request)
    {
        return request.value("params").toObject().toVariantMap();
    }
    // Waits until the tab's list holds items (or `count` of them) and nothing refreshes.
    static bool waitForItems(StrategyListVC *page, const QString &key, size_t count = 1)
    {
        return ui::test::runUntil(
            [&] {
                const auto it = page->dataDic().tabs.find(key);
                if (it == page->dataDic().tabs.end() || it->array.size() < count)
                    return false;
                for (ui::TableView *table : page->tableViews())
                    if (kxrefresh::headerRefreshing(table))
                        return false;
                return true;
            },
            10000);
    }
    // The tab's items after their loading settled, by id, "|"-joined.
    static QString idsOf(StrategyListVC *page, const QString &key)
    {
        QStringList ids;
        const auto it = page->dataDic().tabs.find(key);
        if (it != page->dataDic().tabs.end())
            for (const Record &item : it->array)
                ids << item->jsonDictionary().value("id").toString();
        return ids.join('|');
    }
    static StrategyModelCell *rowOf(ui::TableView *table, int row)
    {
        return dynamic_cast<StrategyModelCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }

    static void setRemoteConfig(const QVariantMap &values)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", values,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }

    KXThemeWindow *pageWindow = nullptr;
    ui::NavigationController *navigation = nullptr;

private:
    testsupport::RequestEnvironment m_requests;
};

inline const QString kPageAliasApi = QStringLiteral("supersubject.getheaderbyalias");
inline const QString kPageSubApi = QStringLiteral("supersubject.getsub");
inline const QString kPageListApi = QStringLiteral("supersubject.list");
inline const QString kPageGuideAlias = QStringLiteral("subject_guide");

// A list page test on the theme window, the development server and analytics reset after it.
class ListPageTest : public ThemeFixture, public ListPageHolder {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        auto *themeWindow = KXThemeWindow::shareInstance();
        themeWindow->makeKeyAndVisible();
        ASSERT_NO_FATAL_FAILURE(startPages(themeWindow));
    }
    void TearDown() override
    {
        endPages();
        analytics::AnalyticsClient::shared().reset();
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // A segment page of the guide's subjects: tabs "1" and "82".
    StrategyModelVC *openSegmentPage(const QString &itemView = QStringLiteral("G1_Adapter02"))
    {
        return openModel({{"viewTempletName", "AListViewTwo_Tab"}, {"itemView", itemView}, {"api", kPageAliasApi}},
                         kPageGuideAlias, QStringLiteral("专题"));
    }
    // One subject's posts in one table.
    StrategyModelVC *openPostPage(const QString &itemView, const QString &subjectId = QStringLiteral("1"))
    {
        // Not "AListViewOne": the records make that one the album card page.
        return openModel({{"viewTempletName", "AListViewThree"}, {"itemView", itemView}}, subjectId);
    }

    static QString labelText(ui::View *view, int tag)
    {
        auto *label = dynamic_cast<ui::Label *>(view ? view->viewWithTag(tag) : nullptr);
        return label ? label->text() : QStringLiteral("(none)");
    }
};
