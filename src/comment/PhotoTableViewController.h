#pragma once

#include "core/BaseViewController.h"
#include "photos/AssetList.h"
#include "photos/AssetsGroup.h"
#include "ui/table/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace photos {
class AssetsLibrary;
}

// The picture picker's first screen: the photo albums, each with its cover
// and count, from which the album grid (PhotoCollection_Board) opens; the
// camera roll's grid opens by itself. The opener presents it as the root of
// a navigation controller, with a limit and the pictures it already holds,
// and listens for "photo" or "getphoto", which the grid's confirmation posts
// with the picked pictures (each written to KXPickedPhoto's folder).
class PhotoTableViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT

public:
    // A limit below 1 means 9.
    explicit PhotoTableViewController(qint64 postImageCount = DefaultLimit);
    ~PhotoTableViewController() override;

    // The one library of the process, made on first use from any thread.
    static photos::AssetsLibrary *defaultAssetsLibrary();

    qint64 postImageCount() const { return m_postImageCount; }
    bool isPersonPicture() const { return m_isPersonPicture; }
    void setIsPersonPicture(bool on) { m_isPersonPicture = on; }
    QString sendButtonName() const { return m_sendButtonName; }
    void setSendButtonName(const QString &name) { m_sendButtonName = name; }
    // The pictures already picked: the opener appends to it (or sets a new
    // list) before presenting; coming back from a grid replaces its contents.
    const photos::SharedAssetList &preArray() const { return m_preArray; }
    void setPreArray(photos::SharedAssetList list);
    // Kept for the opener; the picker itself never runs it.
    std::function<void()> popBlock() const { return m_popBlock; }
    void setPopBlock(std::function<void()> block) { m_popBlock = std::move(block); }
    const QList<photos::AssetsGroupPtr> &group() const { return m_group; }
    ui::TableView *tableView() const { return m_tableView; }

    // "取消": closes the picker; nothing is written or posted.
    void popFunc();

    // Table data source and delegate.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    void viewSwitchTheme() override;

    static constexpr qint64 DefaultLimit = 9;
    static inline const QString PhotoNotification = QStringLiteral("photo");
    static inline const QString GetPhotoNotification = QStringLiteral("getphoto");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void applyBarTitleColor();
    void getImage();
    void autoGoMyPhoto();
    void openGrid(const photos::AssetsGroupPtr &album, bool animated);
    static QString rowTitle(const photos::AssetsGroup &album);

    qint64 m_postImageCount = DefaultLimit;
    bool m_isPersonPicture = false;
    QString m_sendButtonName;
    photos::SharedAssetList m_preArray;
    std::function<void()> m_popBlock;
    QList<photos::AssetsGroupPtr> m_group;
    // The window may free the view first.
    QPointer<ui::TableView> m_tableView;
};
