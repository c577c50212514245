#pragma once

#include "../core/ThemeFixture.h"

#include "comment/KXPickedPhoto.h"
#include "comment/PhotoCollectionViewCell.h"
#include "comment/PhotoCollection_Board.h"
#include "comment/PhotoTableViewController.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXThemeWindow.h"
#include "widgets/KXCollectionTableView.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "photos/AssetList.h"
#include "photos/AssetsLibrary.h"
#include "photos/ImagePickerController.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/IndexPath.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

// The picture picker as the application shows it: a fresh sandbox whose photo
// library (the default one, in Documents/PhotoLibrary) holds real picture
// files with chosen dates, the day theme on the theme window of a phone-sized
// host, a plain root screen that presents the picker in the application's
// navigation controller, and every "photo" and "getphoto" written down as it
// arrives. The process-wide switches of the library and camera go back after.
class PhotoPickerFixture : public ThemeFixture {
protected:
    struct Post {
        QString name;
        photos::SharedAssetList list;
        bool onMainThread = false;
        ui::Toast::Kind toastAtPost = ui::Toast::Kind::None;
    };

    void SetUp() override
    {
        ThemeFixture::SetUp();
        m_savedRootVariable = qgetenv("KX_PHOTO_LIBRARY");
        qunsetenv("KX_PHOTO_LIBRARY");
        m_base = QDateTime::currentDateTimeUtc().addSecs(-3600);
        ui::Toast::setMinimumDisplayTime(0);
        window = KXThemeWindow::shareInstance();
        root = new ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        host.show();
        fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
        for (const QString &name : {PhotoTableViewController::PhotoNotification,
                                    PhotoTableViewController::GetPhotoNotification})
            m_tokens.push_back(center.addObserver(name, {}, nullptr, [this](const fnd::Notification &n) {
                posts.push_back({n.name, n.object.value<photos::SharedAssetList>(), fnd::Dispatch::isMainThread(),
                                 ui::Toast::kind()});
            }));
    }
    void TearDown() override
    {
        for (const auto &token : m_tokens)
            fnd::NotificationCenter::defaultCenter().removeObserver(token);
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (root->presentedViewController()) {
            bool gone = false;
            root->dismissViewControllerAnimated(false, [&gone] { gone = true; });
            ui::test::runUntil([&gone] { return gone; });
        }
        window->setRootViewController(nullptr);
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        photos::ImagePickerController::setCameraAvailable(false);
        photos::ImagePickerController::setCapturedImage(QImage());
        photos::AssetsLibrary::setSaveFailure(std::nullopt);
        photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Authorized);
        ui::View::deleteUnclaimedViews();
        if (m_savedRootVariable.isNull())
            qunsetenv("KX_PHOTO_LIBRARY");
        else
            qputenv("KX_PHOTO_LIBRARY", m_savedRootVariable);
        ThemeFixture::TearDown();
    }

    // --- The library ------------------------------------------------------------------
    static QString albumPath(const QString &album) { return fnd::Sandbox::documents() + "/PhotoLibrary/" + album; }
    static void makeAlbum(const QString &album) { ASSERT_TRUE(QDir().mkpath(albumPath(album))); }
    // A picture file in the album, dated `second` seconds after a moment an
    // hour ago, so albums list their pictures in the order of the seconds.
    QString writePicture(const QString &album, const QString &name, const QImage &image, int second)
    {
        const QString path = albumPath(album) + "/" + name;
        QDir().mkpath(albumPath(album));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        EXPECT_TRUE(file.setFileTime(m_base.addSecs(second), QFileDevice::FileModificationTime));
        return path;
    }
    // A solid picture per name (JPEG keeps solid colours near enough).
    QString writeSolid(const QString &album, const QString &name, const QColor &color, int second, int width = 120,
                       int height = 90)
    {
        return writePicture(album, name, filled(width, height, color), second);
    }
    static QImage filled(int width, int height, const QColor &color)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    static bool near(const QColor &a, const QColor &b, int tolerance = 20)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // The middle pixel of a picture.
    static QColor middle(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
    static QString pickedPath(const QString &name) { return KXPickedPhoto::folderPath() + "/" + name; }
    static QStringList fileNames(const photos::AssetList &list)
    {
        QStringList names;
        for (const photos::AssetPtr &asset : list)
            names << asset->defaultRepresentation().filename();
        return names;
    }
    static photos::AssetPtr assetAt(const QString &album, const QString &name)
    {
        return std::make_shared<photos::Asset>(albumPath(album) + "/" + name);
    }

    // --- The screens ------------------------------------------------------------------
    // Presents the picker in the application's navigation controller, as an
    // opener does, and waits until it shows.
    PhotoTableViewController *present(PhotoTableViewController *picker)
    {
        bool shown = false;
        root->presentViewController(new BZInteractiveNavigationController(picker), false,
                                    [&shown] { shown = true; });
        EXPECT_TRUE(ui::test::runUntil([&shown] { return shown; }));
        return picker;
    }
    BZInteractiveNavigationController *navigation() const
    {
        return dynamic_cast<BZInteractiveNavigationController *>(root->presentedViewController());
    }
    // Waits for the navigation to rest with a screen of that type on top.
    template <class Screen>
    Screen *waitForTop()
    {
        ui::test::runUntil([this] {
            BZInteractiveNavigationController *nav = navigation();
            return nav && !nav->isTransitioning() && dynamic_cast<Screen *>(nav->topViewController())
                && nav->topViewController()->appearance() == ui::ViewController::Appearance::Appeared;
        });
        BZInteractiveNavigationController *nav = navigation();
        Screen *top = nav ? dynamic_cast<Screen *>(nav->topViewController()) : nullptr;
        if (top)
            host.layoutIfNeeded();
        return top;
    }
    // The picker over the library, landed on the grid that opened by itself.
    PhotoCollection_Board *openRoll(PhotoTableViewController *picker)
    {
        present(picker);
        return waitForTop<PhotoCollection_Board>();
    }
    bool dismissed()
    {
        ui::test::runUntil([this] { return root->presentedViewController() == nullptr; });
        return root->presentedViewController() == nullptr;
    }

    static PhotoCollectionViewCell *tile(PhotoCollection_Board *board, int item)
    {
        return dynamic_cast<PhotoCollectionViewCell *>(
            board->collectionview()->itemViewAtIndex(ui::IndexPath::forItem(item, 0)));
    }
    // A tap on the tile as the user gives it, on its tick's corner (the tick
    // takes no touches, so the tile gets it).
    void tapTile(PhotoCollection_Board *board, int item)
    {
        PhotoCollectionViewCell *view = tile(board, item);
        ASSERT_NE(view, nullptr) << "no tile " << item;
        ui::test::tap(view, view->selectBtn()->frame().center());
    }
    // Taps the camera tile and waits for the camera screen to be up.
    static bool openCamera(PhotoCollection_Board *roll)
    {
        PhotoCollectionViewCell *view = tile(roll, 0);
        if (!view)
            return false;
        ui::test::tap(view, view->selectBtn()->frame().center());
        return ui::test::runUntil([roll] {
            return roll->imagePicker() && roll->imagePicker()->appearance() == ui::ViewController::Appearance::Appeared;
        });
    }
    static bool ticked(PhotoCollection_Board *board, int item)
    {
        PhotoCollectionViewCell *view = tile(board, item);
        return view && !view->isHidden() && !view->selectBtn()->isHidden() && view->selectBtn()->isSelected();
    }
    // The bar button of that title on the navigation bar.
    ui::View *barButton(const QString &title)
    {
        BZInteractiveNavigationController *nav = navigation();
        return nav ? ui::test::findView(nav->navigationBar(),
                                        [&title](ui::View *v) {
                                            return dynamic_cast<ui::Button *>(v) && v->accessibleText() == title
                                                && !v->isHidden();
                                        })
                   : nullptr;
    }
    void tapBarButton(const QString &title)
    {
        ui::View *button = barButton(title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        ui::test::tap(button);
    }
    // Waits for a confirmation's two posts.
    bool waitForPosts() { return ui::test::runUntil([this] { return posts.size() >= 2; }, 10000); }

    KXThemeWindow *window = nullptr;
    ui::ViewController *root = nullptr;
    std::vector<Post> posts;

private:
    QByteArray m_savedRootVariable;
    QDateTime m_base;
    std::vector<fnd::NotificationCenter::Token> m_tokens;
};
