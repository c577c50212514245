#pragma once

// Guide item views on a window of a phone-sized host, in the day theme, with
// records read from JSON text the way replies are and pictures that say which
// field they came from (ItemPictureServer).

#include "ItemPictureServer.h"

#include "../../core/ThemeFixture.h"

#include "guide/items/BaseItemView.h"
#include "guide/items/ItemViewClasses.h"

#include "community/model/VZFeedListData.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class ItemViewFixture : public ThemeFixture, public ItemPictureServer {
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
        auto *probe = new ui::ImageView();
        window->addSubview(probe);
        kxwebimage::kx_setImageWithURL(probe, sentinel(), 9);
        EXPECT_TRUE(fetches(probe));
        probe->removeFromSuperview();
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
};
