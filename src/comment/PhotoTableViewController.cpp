/*
 * Lists the photo albums and opens the picture grid of the one chosen. Loading the view starts an
 * enumeration of the library that fills m_group album by album; its end refreshes the table and
 * pushes the camera roll's grid at once, so the list is mostly seen on the way back. The pictures
 * already picked live in the shared m_preArray: each grid starts from a copy of its contents and
 * hands its selection back through a callback, which carries the choice from one album to the
 * next.
 */
#include "comment/PhotoTableViewController.h"

#include "comment/PhotoCollection_Board.h"
#include "comment/PhotoMainCell.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/BaseLabel.h"

#include "foundation/Log.h"
#include "photos/AssetsLibrary.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/AlertView.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString kPhotoListTitle = QStringLiteral("相册");
const QString kPhotoListCancel = QStringLiteral("取消");
const QString kPhotoListCellIdentifier = QStringLiteral("photo");
const QString kPhotoListBackgroundKey = QStringLiteral("B2");
const QString kPhotoListBarTitleKey = QStringLiteral("T11");
const QString kPhotoListNameKey = QStringLiteral("T3");
const QString kPhotoListCountKey = QStringLiteral("T2");
constexpr double kPhotoListBarButtonWidth = 60;

const QString kPhotoListSavedPhotos = QStringLiteral("Saved Photos");
const QString kPhotoListPhotoStream = QStringLiteral("My Photo Stream");
const QString kPhotoListCameraRoll = QStringLiteral("Camera Roll");
const QString kPhotoListPhotoStreamFormat = QStringLiteral("我的照片流（%1）");
const QString kPhotoListCameraRollFormat = QStringLiteral("相机胶卷（%1）");
// The full-width "（" in these formats is the character PhotoMainCell looks for to colour the
// count; with another bracket the whole title would take the name's colour.
const QString kPhotoListAlbumFormat = QStringLiteral("%1（%2）");

// The text names location services, as the application has always logged it.
const QString kPhotoListDeniedLog = QStringLiteral("无法访问相册.请在'设置->定位服务'设置为打开状态.");
const QString kPhotoListDeniedTitle = QStringLiteral("提示");
const QString kPhotoListDeniedMessage = QStringLiteral("请打开 设置-隐私-照片 来进行设置");
const QString kPhotoListDeniedButton = QStringLiteral("确定");

// Looks in the album's description, whereas rowTitle() compares its name; the two tests use
// different strings and are independent of each other.
bool photoListIsCameraRoll(const photos::AssetsGroup &album)
{
    return album.description().contains(kPhotoListSavedPhotos);
}

} // namespace

PhotoTableViewController::PhotoTableViewController(qint64 postImageCount)
    : m_postImageCount(postImageCount >= 1 ? postImageCount : DefaultLimit)
    , m_preArray(photos::makeAssetList())
{
}

// The table holds this controller as data source and delegate, so both are cleared in case the
// table outlives it. There is no table if the view was never loaded.
PhotoTableViewController::~PhotoTableViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

photos::AssetsLibrary *PhotoTableViewController::defaultAssetsLibrary()
{
    // Made once, by whichever thread asks first, and kept for the process;
    // its answers come on the main thread, so it lives there.
    static photos::AssetsLibrary *const library = [] {
        auto *made = new photos::AssetsLibrary();
        // An object can only be moved by the thread it lives in, so the move happens here, in the
        // thread that has just made it. Without an application object it stays in that thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return library;
}

// A null list is replaced by a new empty one, because openGrid() and its callback dereference
// m_preArray unchecked. The pointer is kept rather than the contents, so a selection handed back
// later also shows in the caller's list.
void PhotoTableViewController::setPreArray(photos::SharedAssetList list)
{
    m_preArray = list ? std::move(list) : photos::makeAssetList();
}

void PhotoTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setNotAutoDismissHUD(true);
    navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(
        kPhotoListCancel, kPhotoListBarButtonWidth, this, [this] { popFunc(); }));
    navigationItem()->setHidesBackButton(true);
    setTitle(kPhotoListTitle);

    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    kxconfig::setConfigBackground(m_tableView, kPhotoListBackgroundKey);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    m_group.clear();

    // Comes last, since the answer appends to m_group and reloads m_tableView, which must both be
    // ready by then.
    getImage();
}

void PhotoTableViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    applyBarTitleColor();
}

// Changes only the colour in the bar's present title attributes, so the others, such as a font,
// survive. Without a navigation controller or a valid theme colour the bar is left as it is.
void PhotoTableViewController::applyBarTitleColor()
{
    ui::NavigationController *navigation = navigationController();
    const QColor color = KXAppEngine::colorForColorKey(kPhotoListBarTitleKey);
    if (!navigation || !color.isValid())
        return;
    ui::NavigationBar::TitleTextAttributes attributes = navigation->navigationBar()->titleTextAttributes();
    attributes.foregroundColor = color;
    navigation->navigationBar()->setTitleTextAttributes(attributes);
}

void PhotoTableViewController::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (!m_tableView)
        return;
    kxconfig::setConfigBackground(m_tableView, kPhotoListBackgroundKey);
    applyBarTitleColor();
    // Reloading runs cellForRow() again, which gives the titles the new theme's colours; the cells
    // do not do that themselves.
    m_tableView->reloadData();
}

// The first callback gets one album per call and then a null one that marks the end. The library
// lives as long as the process and may answer after this screen has gone, hence the guarded
// pointer. A failure logs and shows an alert, and does not touch the controller.
void PhotoTableViewController::getImage()
{
    QPointer<PhotoTableViewController> self(this);
    defaultAssetsLibrary()->enumerateGroups(
        [self](const photos::AssetsGroupPtr &album) {
            if (!self)
                return;
            if (!album) {
                self->m_tableView->reloadData();
                self->autoGoMyPhoto();
                return;
            }
            // The filter is set before numberOfAssets() is read, so that the test below and the
            // row title count under it.
            album->setAssetsFilter(photos::AssetsFilter::AllPhotos);
            // The camera roll is listed even when empty; other albums only with photos.
            if (photoListIsCameraRoll(*album) || album->numberOfAssets() > 0)
                self->m_group.append(album);
        },
        [](const fnd::Error &) {
            fnd::log::error(kPhotoListDeniedLog);
            auto *alert = new ui::AlertView(kPhotoListDeniedTitle, kPhotoListDeniedMessage, kPhotoListDeniedButton);
            alert->show();
        });
}

void PhotoTableViewController::autoGoMyPhoto()
{
    // Walks a copy, so the loop stays valid even if opening a grid leads to a change of m_group.
    for (const photos::AssetsGroupPtr &album : QList<photos::AssetsGroupPtr>(m_group))
        if (photoListIsCameraRoll(*album))
            openGrid(album, false);
}

// Everything the grid needs is set before the push, because its selection is taken from preArray()
// when its screen loads. Does nothing without a navigation controller or an album.
void PhotoTableViewController::openGrid(const photos::AssetsGroupPtr &album, bool animated)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation || !album)
        return;
    auto *grid = new PhotoCollection_Board(m_postImageCount);
    grid->setModel(album);
    grid->preArray().append(*m_preArray);
    grid->setIsPersonPicture(m_isPersonPicture);
    grid->setSendButtonName(m_sendButtonName);
    QPointer<PhotoTableViewController> self(this);
    grid->setGetBackArr([self](const photos::AssetList &selection) {
        if (!self)
            return;
        // Replaces the contents, not the pointer, so whoever shares the list sees the new
        // selection and the next grid opened starts from it.
        self->m_preArray->clear();
        self->m_preArray->append(selection);
    });
    navigation->pushViewController(grid, animated);
}

QString PhotoTableViewController::rowTitle(const photos::AssetsGroup &album)
{
    const QString name = album.name();
    const QString count = QString::number(album.numberOfAssets());
    if (name == kPhotoListPhotoStream)
        return kPhotoListPhotoStreamFormat.arg(count);
    if (name == kPhotoListCameraRoll)
        return kPhotoListCameraRollFormat.arg(count);
    // Both values go into one arg() call, which leaves place markers inside the name alone: "Trip
    // %2" with 5 photos gives "Trip %2（5）", where chained calls would give "Trip 5（5）".
    return kPhotoListAlbumFormat.arg(name, count);
}

// Dismisses through the navigation controller, so the whole stack closes, not just this screen;
// m_preArray is left unchanged.
void PhotoTableViewController::popFunc()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}

// --- Table ------------------------------------------------------------------------------------

int PhotoTableViewController::numberOfSections(ui::TableView &)
{
    return 1;
}

int PhotoTableViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_group.size());
}

// A recycled cell still shows its previous album, so cover, text and colours are all set on each
// call. setText() has to precede setContentColor(), which colours the text it finds in the label.
ui::TableViewCell *PhotoTableViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<PhotoMainCell *>(tableView.dequeueReusableCell(kPhotoListCellIdentifier));
    if (!cell)
        cell = new PhotoMainCell(ui::TableViewCellStyle::Default, kPhotoListCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const photos::AssetsGroupPtr &album = m_group.at(indexPath.row);
    cell->faceImage()->setImage(ui::Image(album->posterImage()));
    cell->title()->setText(rowTitle(*album));
    cell->setContentColor(KXAppEngine::colorForColorKey(kPhotoListNameKey),
                          KXAppEngine::colorForColorKey(kPhotoListCountKey));
    return cell;
}

std::optional<double> PhotoTableViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return PhotoMainCell::RowHeight;
}

void PhotoTableViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Deselects first, so that the row is not still selected when the user returns from the grid.
    // A row outside m_group opens nothing.
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= 0 && indexPath.row < m_group.size())
        openGrid(m_group.at(indexPath.row), true);
}
