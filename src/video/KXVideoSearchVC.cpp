/*
 * Drives a search page: a text field in the navigation bar above a list of hits that loads page by
 * page. search() fixes the words in m_searchString and starts the list's refresh; the list then
 * asks its delegate for data, which leads through requestPage to pageAnswered or pageFailed.
 * m_getDataHandl is -1 while no request runs, and any other value holds back the list's next one.
 * m_moreAllowed closes the paging when the hits run short, and asking for a first page opens it
 * again.
 */
#include "video/KXVideoSearchVC.h"

#include "video/KXRequestManager+Video.h"
#include "video/SearchKeyWord.h"
#include "video/VideoListCell.h"
#include "video/VideoPostOpener.h"

#include "core/KXAppEngine.h"
#include "core/KXFadeColorButton.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxl3.h"
#include "network/KXResponse.h"

#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

const QString kSearchPageKey = QStringLiteral("B3");
const QString kSearchBarKey = QStringLiteral("B10");
const QString kSearchButtonKey = QStringLiteral("T11");
const QString kSearchTextKey = QStringLiteral("T3");
const QString kSearchPlaceholderKey = QStringLiteral("T2");
const QString kSearchFieldPicture = QStringLiteral("顶部搜索输入框");
const QString kSearchIconPicture = QStringLiteral("视频_列表视频顶部-搜索");
const QString kSearchBarPicture = QStringLiteral("顶部");
const QString kSearchButtonTitle = QStringLiteral("搜索");
// Sent in place of a last hit's id when there is no hit to follow.
const QString kSearchFirstPage = QStringLiteral("0");
const ui::EdgeInsets kSearchFieldCaps(13, 10, 13, 10);
constexpr double kSearchBarHeight = 44;
constexpr double kSearchFrameRadius = 4;
constexpr double kSearchIconWidth = 28;
constexpr double kSearchIconHeight = 18;
constexpr double kSearchButtonWidth = 45;
constexpr double kSearchButtonHeight = 15;
constexpr double kSearchButtonGap = 10;
constexpr double kSearchButtonFontSize = 15;
constexpr double kSearchOuterSpace = -5;
constexpr double kSearchInnerSpace = 10;
constexpr int kSearchEmptyType = 5;
const QChar kSearchSpace(u' ');

ui::Image searchFieldPicture()
{
    return ui::imageNamed(kSearchFieldPicture).stretchable(kSearchFieldCaps);
}

} // namespace

KXVideoSearchVC::KXVideoSearchVC() = default;

KXVideoSearchVC::~KXVideoSearchVC()
{
    // The list was created with this page as its parent, so it can still be alive here; cutting
    // the delegate keeps it from calling into a page half destroyed.
    if (m_list)
        m_list->setDelegate(nullptr);
}

ui::Button *KXVideoSearchVC::searchButton() const { return m_searchButton; }

void KXVideoSearchVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_firstAppearance = true;
    kxconfig::setConfigBackground(view(), kSearchPageKey);
    // Comes before buildBarItems, which places the search button by the frame built here.
    buildSearchFrame();
    navigationItem()->setTitleView(m_frame);
    buildBarItems();
    m_list = new KXModelTableViewController(this, KXCellClass::of<VideoListCell>());
    m_list->setDelegate(this);
    m_emptyView = getPlaceHolderViewWithType(kSearchEmptyType, NoResultText, QString());
}

void KXVideoSearchVC::buildSearchFrame()
{
    const ui::Image picture = searchFieldPicture();
    const double height = picture.size().height;
    const double width = ui::Screen::bounds().width() - FrameNarrowing;
    // The picture sets the height, and the frame is centred in the bar: a picture 30 high starts
    // at (44 - 30) / 2 = 7.
    m_frame = new ui::ImageView(ui::Rect(0, (kSearchBarHeight - height) / 2, width, height));
    m_frame->setCornerRadius(kSearchFrameRadius);
    m_frame->setClipsToBounds(true);
    m_frame->setUserInteractionEnabled(true);
    m_field = new ui::TextField(ui::Rect(0, 0, width, height));
    m_field->setBackgroundColor(Qt::transparent);
    auto *icon = new ui::ImageView(ui::Rect(0, 0, kSearchIconWidth, kSearchIconHeight));
    icon->setContentMode(ui::ContentMode::Center);
    icon->setImage(ui::imageNamed(kSearchIconPicture));
    m_field->setLeftView(icon);
    m_field->setLeftViewMode(ui::TextField::ViewMode::Always);
    m_field->setReturnKeyType(ui::ReturnKeyType::Search);
    m_field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    // The hot word is more than a hint: searchText falls back on it when the field is empty.
    m_field->setPlaceholder(m_hotSearchWords);
    if (!m_hotSearchWords.isEmpty())
        m_field->setPlaceholderColor(KXAppEngine::colorForColorKey(kSearchPlaceholderKey));
    m_field->setShouldReturn(this, [this] {
        search();
        return true;
    });
    m_field->setDidBeginEditing(this, [this] { didBeginEditing(); });
    m_field->setDidEndEditing(this, [this] { didEndEditing(); });
    m_frame->addSubview(m_field);
    applyFieldLook();
}

// Fetches the picture and the text colour anew, so it serves both the first build and a theme
// switch. The test covers a switch that comes before viewDidLoad has made the field.
void KXVideoSearchVC::applyFieldLook()
{
    if (!m_field)
        return;
    m_field->setBackground(searchFieldPicture());
    kxconfig::setConfigText(m_field, kSearchTextKey);
}

void KXVideoSearchVC::buildBarItems()
{
    // A frame at 0 with a width of 300 puts the button at 300 + 10 = 310.
    const double x = m_frame->frame().x() + m_frame->frame().width() + kSearchButtonGap;
    m_searchButton = new KXFadeColorButton(ui::Rect(x, 0, kSearchButtonWidth, kSearchButtonHeight));
    m_searchButton->titleLabel()->setFont(ui::Font::systemFont(kSearchButtonFontSize));
    m_searchButton->setTitle(kSearchButtonTitle, ui::ControlStateNormal);
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kSearchButtonKey);
    // The list overload is used from two colours up; with one or none the single colour of the key
    // is set.
    if (colors.size() > 1)
        m_searchButton->setTitleColor(colors, ui::ControlStateNormal);
    else
        m_searchButton->setTitleColor(KXAppEngine::colorForColorKey(kSearchButtonKey), ui::ControlStateNormal);
    m_searchButton->addTarget(ui::TouchUpInside, this, [this] { search(); });
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createFixedSpace(kSearchOuterSpace),
                                              ui::BarButtonItem::createWithCustomView(m_searchButton),
                                              ui::BarButtonItem::createFixedSpace(kSearchInnerSpace)});
}

void KXVideoSearchVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The view appears many times but the placeholder is added once; the test keeps later
    // appearances from adding it again.
    if (m_emptyView && m_emptyView->superview() != view())
        view()->addSubview(m_emptyView);
    // The bar belongs to the navigation controller and is shared with its other pages, so
    // viewWillDisappear has to set the usual picture again.
    if (ui::NavigationController *navigation = navigationController())
        navigation->navigationBar()->setBackgroundImage(
            kximage::ky_imageWithColor(KXAppEngine::colorForColorKey(kSearchBarKey)));
}

void KXVideoSearchVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // The keyboard opens by itself only the first time. viewWillDisappear clears the flag, so
    // coming back from an opened post shows the hits and not the keyboard.
    if (m_firstAppearance && m_field)
        m_field->becomeFirstResponder();
}

void KXVideoSearchVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (ui::NavigationController *navigation = navigationController())
        navigation->navigationBar()->setBackgroundImage(ui::imageNamed(kSearchBarPicture));
    view()->endEditing(true);
    if (m_field)
        m_field->resignFirstResponder();
    m_firstAppearance = false;
}

void KXVideoSearchVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    applyFieldLook();
}

// ---- editing ----------------------------------------------------------------------------------

void KXVideoSearchVC::didBeginEditing()
{
    // One cover at a time: didEndEditing knows only the one in m_cover, so a second would leave
    // the first lying over the list.
    if (m_cover)
        return;
    // Lies over the list while the field is edited, so a tap there ends the editing instead of
    // opening a hit. Giving up the focus leads to didEndEditing, which takes the cover away.
    m_cover = new ui::Button(view()->bounds());
    m_cover->setTag(EditingCoverTag);
    m_cover->setBackgroundColor(Qt::transparent);
    m_cover->addTarget(ui::TouchUpInside, this, [this] {
        if (m_field)
            m_field->resignFirstResponder();
    });
    view()->addSubview(m_cover);
}

void KXVideoSearchVC::didEndEditing()
{
    // Editing may be ending from within the cover's own tap handler, so the button must not be
    // deleted until that handler has returned.
    if (m_cover)
        m_cover->deleteLater();
    m_cover = nullptr;
}

QString KXVideoSearchVC::searchText(const QString &typed, const QString &hotWord)
{
    // Only an empty field falls back on the hot word; a field of blanks counts as typed. The
    // spaces go afterwards, from either source: "a b" becomes "ab", and blanks alone become an
    // empty string.
    QString text = typed.isEmpty() ? hotWord : typed;
    text.remove(kSearchSpace);
    return text;
}

void KXVideoSearchVC::search()
{
    if (!m_field || !m_list)
        return;
    // Stored before the refresh starts, because requestPage reads the words from here and not from
    // the field.
    m_searchString = searchText(m_field->text(), m_hotSearchWords);
    // Shows what is really searched: the hot word if it was taken, and the text without its
    // spaces.
    m_field->setText(m_searchString);
    m_list->headerBeginRefreshing(false);
    m_field->resignFirstResponder();
}

// ---- pages ---------------------------------------------------------------------------------------

void KXVideoSearchVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                         const std::any &lastItem, unsigned, bool)
{
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing.
    const auto *last = std::any_cast<std::shared_ptr<SearchKeyWordData>>(&lastItem);
    const bool firstPage = !lastItem.has_value();
    if ((!firstPage && !m_moreAllowed) || m_getDataHandl != -1) {
        // With no request running nothing else would answer the list, so it is reloaded to end its
        // loading state. With one running, that request's answer does so.
        if (m_getDataHandl == -1)
            tableVC.reloadData();
        return;
    }
    // A further page gets here only if this is already true, so the line matters for a first page:
    // it reopens the paging that an earlier search had closed.
    m_moreAllowed = true;
    tableVC.setHideMoreCell(false);
    requestPage(firstPage || !last || !*last ? kSearchFirstPage : (*last)->id);
}

void KXVideoSearchVC::requestPage(const QString &lastId)
{
    QPointer<KXVideoSearchVC> self(this);
    auto answered = std::make_shared<bool>(false);
    const int handle = KXRequestManagerVideo::videoSearch(
        m_searchString, lastId,
        [self, answered](const KXResponse &response, int) {
            *answered = true;
            if (!self)
                return;
            // Cleared before the page is handled, so that a request the list makes from there is
            // not held back.
            self->m_getDataHandl = -1;
            self->pageAnswered(response.as<SearchKeyWord>());
        },
        [self, answered, lastId](const fnd::Error &error, int) {
            *answered = true;
            if (!self)
                return;
            self->m_getDataHandl = -1;
            self->pageFailed(error.localizedDescription(), lastId);
        });
    // A callback may run inside videoSearch, before the handle is returned. Storing the handle
    // then would mark a finished request as running, and the list's later requests would be turned
    // away.
    if (!*answered)
        m_getDataHandl = handle;
}

void KXVideoSearchVC::pageAnswered(const std::shared_ptr<SearchKeyWord> &page)
{
    if (!m_list)
        return;
    std::vector<std::any> hits;
    if (page)
        for (const auto &hit : page->data.records())
            hits.emplace_back(hit);
    m_list->addDataArray(hits, page ? page->list_size : QString());
    setPlaceHolderViewShown(m_list->isEmpty());
    // Compares all the hits in the list, not just this page's: 13 hits against a size of 20 close
    // the paging, 20 leave it open. A size that is missing or not a number reads as 0 and closes
    // nothing.
    if (qsizetype(m_list->dataArray().size()) < m_list->listSize().toLongLong()) {
        m_moreAllowed = false;
        m_list->setHideMoreCell(true);
    }
}

void KXVideoSearchVC::pageFailed(const QString &message, const QString &lastId)
{
    if (!m_list)
        return;
    m_list->reloadData();
    // Hits already on show stay and the failure is only a toast; the retry button is for an empty
    // list.
    if (!m_list->isEmpty()) {
        ui::Toast::showError(message);
        return;
    }
    QPointer<KXVideoSearchVC> self(this);
    kxl3::addNoDataButtonWithSEL(this, [self, lastId] {
        // The retry asks for the same page, but with the words m_searchString holds when the
        // button is tapped.
        if (self)
            self->requestPage(lastId);
    });
}

void KXVideoSearchVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                     ui::TableViewCell *cell, const ui::IndexPath &)
{
    if (auto *row = dynamic_cast<VideoListCell *>(cell))
        row->setSearchString(m_searchString);
}

void KXVideoSearchVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &item)
{
    const auto *hit = std::any_cast<std::shared_ptr<SearchKeyWordData>>(&item);
    // A row without a hit is ignored; the opener gets just the type and the id, not the hit
    // itself.
    if (hit && *hit)
        VideoPostOpener::openWithId(navigationController(), (*hit)->type, (*hit)->id);
}
