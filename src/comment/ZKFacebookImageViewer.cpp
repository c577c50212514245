/*
 * Builds and runs a full-screen pager of pictures over the screen that presents it. Presenting
 * stores the controller behind, then asks for the view; loadView() measures the thumbnail,
 * remembers the status bar style and stacks the black mask, pager, counter and save button. The
 * pager asks this object for its rows, and a new cell is handed the measured frame, the mask, the
 * controller behind and the blocks. From there the cells do the opening, zooming and closing,
 * while this side keeps the counter current and saves the visible picture.
 */
#include "comment/ZKFacebookImageViewer.h"

#include "comment/ZKFacebookImageViewerCell.h"
#include "core/KXAppDelegateWindow.h"
#include "core/kxconfig.h"

#include "photos/AssetsLibrary.h"
#include "ui/controllers/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/table/IndexPath.h"
#include "ui/text/Font.h"

#include <QColor>
#include <QString>

#include <cmath>

namespace {

const QString kViewerCellIdentifier = QStringLiteral("ZKFacebookImageViewerCell");
const QString kViewerSavePicture = QStringLiteral("图片浏览-下载图标.png");
const QString kViewerSavePressedPicture = QStringLiteral("图片浏览-下载图标-点击.png");
const QString kViewerCounterColorKey = QStringLiteral("T4");
const QString kViewerCounterFormat = QStringLiteral("%1/%2");
const QString kViewerSavedText = QStringLiteral("已保存至手机相册");
const QString kViewerSaveDeniedText = QStringLiteral("保存失败请开启访问权限");
const QString kViewerSaveFailedText = QStringLiteral("保存失败");
constexpr double kViewerCounterFontSize = 16;
// Metrics on the 750-pixel design width, as fractions of the screen's width.
constexpr double kViewerDesignWidth = 750;
constexpr double kViewerSaveButtonSide = 110;
// Both insets run from the root view's edges to the button's centre, not to its sides.
constexpr double kViewerSaveButtonRightInset = 70;
constexpr double kViewerSaveButtonBottomInset = 55;
constexpr double kViewerCounterHeight = 110;

// Takes the first visible window at the normal level, in the application's order, so that an alert
// or other raised window is not chosen.
ui::Window *viewerFirstWindow()
{
    for (ui::Window *window : ui::Application::sharedApplication()->windows())
        if (window && !window->isHidden() && window->windowLevel() == ui::Window::LevelNormal)
            return window;
    // With no such window the key window is used, which may itself be null; the caller tests for
    // that.
    return ui::Window::keyWindow();
}

} // namespace

ZKFacebookImageViewer::ZKFacebookImageViewer() = default;

ZKFacebookImageViewer::~ZKFacebookImageViewer()
{
    // The pager holds this object as data source and delegate. Both are cleared so that a table
    // that outlives the viewer cannot call into it; the pointer is already null if the view tree
    // went first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

ZKFacebookImageViewerDatasource *ZKFacebookImageViewer::imageDatasource() const
{
    return m_datasource.get();
}

void ZKFacebookImageViewer::setImageDatasource(ZKFacebookImageViewerDatasource *datasource)
{
    m_datasource.set(datasource);
}

void ZKFacebookImageViewer::presentFromRootViewController()
{
    ui::Window *window = nullptr;
    if (const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current())
        window = delegate->window();
    // A delegate window without a root controller is no use here, so the key window is tried next.
    // If that fails too, null is passed on and nothing is presented.
    if (!window || !window->rootViewController())
        window = ui::Window::keyWindow();
    presentFromViewController(window ? window->rootViewController() : nullptr);
}

void ZKFacebookImageViewer::presentFromViewController(ui::ViewController *controller)
{
    // Without a screen behind there is nothing to shrink nor to own the
    // viewer: it stays with its creator, unshown.
    if (!controller)
        return;
    // Must come before view() below: building the view can make the pager create cells, and these
    // copy the controller once.
    m_rootViewController = controller;
    if (ui::Window *window = viewerFirstWindow())
        window->addSubview(view());
    // The parent link is what keeps the viewer alive; closing removes it again.
    controller->addChildViewController(this);
    didMoveToParentViewController(controller);
}

void ZKFacebookImageViewer::loadView()
{
    const ui::Rect screen = ui::Screen::bounds();
    const double width = screen.width();
    const double height = screen.height();
    // Kept for the cells, which put this style back when the viewer closes.
    m_statusBarStyle = ui::Application::sharedApplication()->statusBarStyle();

    if (m_senderView) {
        const ui::Rect frame = m_senderView->frame();
        // A frame is given in its superview's coordinates, so the superview converts the origin;
        // the null target means the window. The size is kept as it is. This runs before the screen
        // behind is scaled down, so the thumbnail is measured where the user sees it.
        const ui::View *parent = m_senderView->superview();
        const ui::Point origin = parent ? parent->convertPointToView(frame.origin, nullptr) : frame.origin;
        m_originalFrameRelativeToScreen = ui::Rect(origin, frame.size);
    } else {
        m_originalFrameRelativeToScreen = ui::Rect();
    }

    auto *root = new ui::View(screen);
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(root);

    m_tableView = new ui::TableView(ui::Rect(0, 0, width, height));
    m_tableView->setScrollDirection(ui::TableViewScrollDirection::Horizontal);
    m_tableView->setPagingEnabled(true);
    m_tableView->registerCellClass<ZKFacebookImageViewerCell>(kViewerCellIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setShowsVerticalScrollIndicator(false);
    root->addSubview(m_tableView);
    // Opens on the chosen page: on a screen 375 wide, index 2 gives an offset of 750. The delegate
    // is already set, so a scroll message may come before the counter exists, which
    // updateCounter() allows for.
    m_tableView->setContentOffset(ui::Point(width * m_initialIndex, 0));

    m_blackMask = new ui::View(screen);
    m_blackMask->setBackgroundColor(Qt::black);
    // Starts clear; the first cell to run its opening steps raises it to full black.
    m_blackMask->setAlpha(0);
    m_blackMask->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The pager is already in the root view, so the mask goes in at the bottom; added on top it
    // would cover the pictures.
    root->insertSubviewAtIndex(m_blackMask, 0);

    // With a button supplied by the owner no counter is made either, so m_countLbl stays null from
    // here on.
    if (m_saveBTN)
        return;
    // On a screen 375 wide the unit is 0.5: the button is 55 square with its centre 35 from the
    // right and 27.5 from the bottom, which puts its lower edge on the screen's edge.
    const double unit = width / kViewerDesignWidth;
    m_saveBTN = new ui::Button();
    m_saveBTN->setImage(ui::imageNamed(kViewerSavePicture), ui::ControlStateNormal);
    m_saveBTN->setImage(ui::imageNamed(kViewerSavePressedPicture), ui::ControlStateHighlighted);
    m_saveBTN->setBounds(ui::Rect(0, 0, kViewerSaveButtonSide * unit, kViewerSaveButtonSide * unit));
    const ui::Size rootSize = root->bounds().size;
    m_saveBTN->setCenter(ui::Point(rootSize.width - kViewerSaveButtonRightInset * unit,
                                   rootSize.height - kViewerSaveButtonBottomInset * unit));
    m_saveBTN->addTarget(ui::TouchUpInside, this, [this] { onSave(); });

    m_countLbl = new BaseLabel(ui::Rect(0, rootSize.height - kViewerCounterHeight * unit, width,
                                        kViewerCounterHeight * unit));
    m_countLbl->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_countLbl, kViewerCounterColorKey);
    m_countLbl->setFont(ui::Font::systemFont(kViewerCounterFontSize));

    root->addSubview(m_countLbl);
    // Added after the counter, whose strip spans the full width and would otherwise lie over the
    // button.
    root->addSubview(m_saveBTN);
}

int ZKFacebookImageViewer::numberOfSections(ui::TableView &)
{
    return 1;
}

int ZKFacebookImageViewer::numberOfRows(ui::TableView &, int)
{
    ZKFacebookImageViewerDatasource *source = imageDatasource();
    if (!source) {
        // Without a data source there is one page, the picture of m_imageURL.
        m_rowCount = 1;
        return 1;
    }
    // Stored before the counter is refreshed, since updateCounter() reads it. A reload of the
    // pager therefore also corrects the total shown.
    m_rowCount = source->numberImagesForImageViewer(*this);
    updateCounter();
    return m_rowCount;
}

std::optional<double> ZKFacebookImageViewer::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // A row runs across the pager: its "height" is the page's width.
    if (m_rootViewController && m_rootViewController->view())
        return m_rootViewController->view()->bounds().width();
    return ui::Screen::bounds().width();
}

ui::TableViewCell *ZKFacebookImageViewer::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The cast holds because the identifier was registered with this one cell class.
    auto *cell = static_cast<ZKFacebookImageViewerCell *>(tableView.dequeueReusableCell(kViewerCellIdentifier, indexPath));
    // A missing scroll view marks a cell that has not been set up. loadScrollView() comes last and
    // ends that state, so a reused cell keeps the values it got the first time and does not see
    // later changes to the viewer's settings.
    if (!cell->scrollView()) {
        cell->setFrame(ui::Screen::bounds());
        cell->setOriginalFrameRelativeToScreen(m_originalFrameRelativeToScreen);
        cell->setViewController(this);
        cell->setBlackMask(m_blackMask);
        cell->setRootViewController(m_rootViewController);
        cell->setOpeningBlock(m_openingBlock);
        cell->setClosingBlock(m_closingBlock);
        cell->setSenderView(m_senderView);
        cell->setInitialIndex(m_initialIndex);
        cell->setStatusBarStyle(m_statusBarStyle);
        cell->loadScrollView();
    }
    // Runs for reused cells too, as the row, and with it the picture, differs each time.
    if (ZKFacebookImageViewerDatasource *source = imageDatasource()) {
        const int row = indexPath.row;
        cell->setImageURL(source->imageURLAtIndex(row, *this), source->imageDefaultAtIndex(row, *this), row);
    } else {
        cell->setImageURL(m_imageURL, m_senderView ? m_senderView->image() : ui::Image(), 0);
    }
    return cell;
}

int ZKFacebookImageViewer::currentPage() const
{
    const double width = ui::Screen::bounds().width();
    // Also keeps the division below from a zero width.
    if (!m_tableView || width <= 0)
        return 1;
    // A page counts once its left edge is reached: at width 375, offset 374 is page 1 and 375 is
    // page 2. Truncating, unlike rounding down, keeps a small pull before the first page, say -10,
    // at page 1 instead of 0.
    return int(std::trunc(m_tableView->contentOffset().x / width)) + 1;
}

void ZKFacebookImageViewer::updateCounter()
{
    if (m_countLbl)
        m_countLbl->setText(kViewerCounterFormat.arg(currentPage()).arg(m_rowCount));
}

void ZKFacebookImageViewer::scrollViewDidScroll(ui::ScrollView &)
{
    // Runs throughout a swipe, not just at its end, so the number changes while the page is still
    // moving.
    updateCounter();
}

void ZKFacebookImageViewer::onSave()
{
    if (!m_tableView)
        return;
    const std::vector<ui::TableViewCell *> cells = m_tableView->visibleCells();
    if (cells.empty())
        return;
    // In the middle of a swipe two pages can be visible; the first one listed is used. With no
    // picture in it yet the tap does nothing and shows no message.
    auto *cell = dynamic_cast<ZKFacebookImageViewerCell *>(cells.front());
    if (!cell || !cell->imageView() || cell->imageView()->image().isNull())
        return;
    // The completion captures nothing of the viewer, so it can run after the viewer has been
    // closed.
    photos::imageWriteToSavedPhotosAlbum(cell->imageView()->image().qimage(),
                                         [](const std::optional<fnd::Error> &error) {
                                             if (!error) {
                                                 ui::Toast::showSuccess(kViewerSavedText);
                                                 return;
                                             }
                                             // The permission is looked up only after a failure,
                                             // to choose the message: a refused or restricted
                                             // album asks the user to allow access, any other
                                             // cause reports a plain failure.
                                             const photos::AuthorizationStatus status =
                                                 photos::AssetsLibrary::authorizationStatus();
                                             if (status == photos::AuthorizationStatus::Restricted
                                                 || status == photos::AuthorizationStatus::Denied)
                                                 ui::Toast::showInfo(kViewerSaveDeniedText);
                                             else
                                                 ui::Toast::showError(kViewerSaveFailedText);
                                         });
}
