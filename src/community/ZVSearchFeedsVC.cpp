/*
 * Runs a keyword search from a field in the navigation bar and pages the results into an embedded
 * table controller. onSearch settles the keyword and asks the table controller for a first page;
 * that request comes back through tableVCGetDataWithLastItemPageDesc, which sends it to the
 * server. The reply lands in pageArrived or pageFailed, and both finish in searchEnded.
 * m_getDataHandl ties these together: -1 means no request is out, and m_searchString may change
 * only then. A keyword entered during a request waits in m_waitingKeyword.
 */
#include "community/ZVSearchFeedsVC.h"

#include "community/CommunityDetailMakers.h"
#include "community/VZSearchFeedsCell.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXFadeColorButton.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kSearchTitleHeight = 30;
constexpr double kSearchFieldInset = 46;
const ui::Rect kSearchLeftViewFrame(0, 0, 28, 18);
const ui::EdgeInsets kSearchFieldCaps(13, 10, 13, 10);
constexpr double kSearchButtonWidth = 46;
// Counted back from the field's right end. The button is 46 wide, so it lies over the field and
// stops 4 short of its end.
constexpr double kSearchButtonFromFieldEnd = 50;
constexpr double kSearchButtonFontSize = 15;
constexpr double kSearchPlaceHeight = 50;
constexpr double kSearchPlaceFontSize = 15;
constexpr double kStandardTitleFontSize = 19;

const QString kSearchBarKey = QStringLiteral("B10");
const QString kSearchTextKey = QStringLiteral("T3");
const QString kSearchPlaceholderKey = QStringLiteral("T2");
const QString kSearchButtonKey = QStringLiteral("T11");
const QString kSearchMoreKey = QStringLiteral("T2");
const QString kSearchPlaceKey = QStringLiteral("T2");
const QString kStandardTitleKey = QStringLiteral("T11");
const QString kSearchFieldImage = QStringLiteral("顶部搜索输入框");
const QString kSearchLeftImage = QStringLiteral("视频_列表视频顶部-搜索");
const QString kStandardBarImage = QStringLiteral("顶部");

ui::Image searchFieldBackground()
{
    // The caps keep the image's border at its own size and let only the middle stretch to the
    // field's width.
    return ui::imageNamed(kSearchFieldImage).stretchable(kSearchFieldCaps);
}

} // namespace

ZVSearchFeedsVC::ZVSearchFeedsVC() = default;

ZVSearchFeedsVC::~ZVSearchFeedsVC()
{
    // The table controller can still be alive after this body has run, so it must not keep a
    // delegate pointer to a half-destroyed screen.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableVC)
        m_tableVC->setDelegate(nullptr);
    // Out of the table while results show, the empty line has no other owner.
    if (m_placeLabel && !m_placeLabel->superview())
        delete m_placeLabel.data();
}

bool ZVSearchFeedsVC::registerByName()
{
    // The function-local static makes the registration run once; later calls return the first
    // result.
    static const bool registered = fnd::ClassRegistry::registerClass<ZVSearchFeedsVC, ui::ViewController>(ClassName);
    return registered;
}

void ZVSearchFeedsVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_getDataHandl = -1;
    // A zero-sized button in an item of width 0 takes the right-hand slot of the bar without
    // showing anything there.
    auto *hidden = new ui::Button(ui::Rect(0, 0, 0, 0));
    hidden->setTitle(QString(), ui::ControlStateNormal);
    hidden->addTarget(ui::TouchUpInside, this, [this] { onSearch(); });
    ui::BarButtonItemPtr item = ui::BarButtonItem::createWithCustomView(hidden);
    item->setWidth(0);
    navigationItem()->setRightBarButtonItems({item});

    // Rows are made as VZSearchFeedsCell, the class tableVCSetContentCellIndexPath casts to when
    // it hands over the keyword.
    m_tableVC = new KXModelTableViewController(this, KXCellClass::of<VZSearchFeedsCell>());
    m_tableVC->setNeedHeaderRefreshing(false);
    m_tableVC->setDelegate(this);
    m_tableVC->view()->setFrame(view()->bounds());
    m_tableVC->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    if (ui::TableView *table = m_tableVC->tableView())
        table->setBackgroundColor(Qt::transparent);
    m_tableVC->setMoreCellTextColor(KXAppEngine::colorForColorKey(kSearchMoreKey));

    // Created without a superview. It enters the table as its header only when pageArrived finds
    // the list empty, so until then this screen has to free it.
    m_placeLabel = new ui::Label(ui::Rect(0, 0, ui::Screen::bounds().width(), kSearchPlaceHeight));
    m_placeLabel->setFont(ui::Font::systemFont(kSearchPlaceFontSize));
    m_placeLabel->setTextAlignment(ui::TextAlignment::Center);
    m_placeLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_placeLabel, kSearchPlaceKey);
    m_placeLabel->setText(NothingFoundText);

    const QPointer<ZVSearchFeedsVC> self(this);
    // Delivered on the main queue because the handler changes the table's rows. The QPointer
    // covers a notification that arrives once the screen is gone.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
}

// Builds the title view with the field and the search button. On a screen 375 wide the field is
// 375 - 46 = 329 wide, and the button runs from 329 - 50 = 279 to 325. viewWillAppear calls this
// only while there is no title view, so the field and its text survive a return from a detail
// screen.
void ZVSearchFeedsVC::creatTitleView()
{
    const double w = ui::Screen::bounds().width();
    auto *title = new ui::View(ui::Rect(0, 0, w, kSearchTitleHeight));
    title->setBackgroundColor(Qt::transparent);
    m_textField = new ui::TextField(ui::Rect(0, 0, w - kSearchFieldInset, kSearchTitleHeight));
    m_textField->setBackgroundColor(Qt::transparent);
    m_textField->setBorderStyle(ui::TextField::BorderStyle::None);
    m_textField->setReturnKeyType(ui::ReturnKeyType::Search);
    m_textField->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_textField->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    auto *glass = new ui::ImageView(kSearchLeftViewFrame);
    glass->setContentMode(ui::ContentMode::Center);
    glass->setImage(ui::imageNamed(kSearchLeftImage));
    m_textField->setLeftView(glass);
    m_textField->setLeftViewMode(ui::TextField::ViewMode::Always);
    m_textField->setPlaceholder(Placeholder);
    // These hooks tie the keyboard to the cover: editing shows it, the end of editing hides it,
    // and the return key searches.
    m_textField->setShouldBeginEditing(this, [this] { return textFieldShouldBeginEditing(); });
    m_textField->setShouldEndEditing(this, [this] { return textFieldShouldEndEditing(); });
    m_textField->setShouldReturn(this, [this] { return textFieldShouldReturn(); });
    applyFieldTheme();
    title->addSubview(m_textField);

    m_searchButton = new KXFadeColorButton(ui::Rect(m_textField->frame().maxX() - kSearchButtonFromFieldEnd, 0,
                                                    kSearchButtonWidth, kSearchTitleHeight));
    m_searchButton->titleLabel()->setFont(ui::Font::systemFont(kSearchButtonFontSize));
    m_searchButton->setTitle(SearchTitle, ui::ControlStateNormal);
    m_searchButton->setTitleColor(KXAppEngine::arrayForColorKey(kSearchButtonKey), ui::ControlStateNormal);
    m_searchButton->addTarget(ui::TouchUpInside, this, [this] { onSearch(); });
    title->addSubview(m_searchButton);
    navigationItem()->setTitleView(title);
    // Makes viewDidAppear open the keyboard. It stays set until a row is opened.
    m_needShowKeyboard = true;
}

void ZVSearchFeedsVC::applyFieldTheme()
{
    // The field is first built in viewWillAppear, so a theme switch before that finds nothing to
    // colour; creatTitleView applies the theme itself.
    if (!m_textField)
        return;
    m_textField->setBackground(searchFieldBackground());
    kxconfig::setConfigText(m_textField, kSearchTextKey);
    m_textField->setPlaceholderColor(KXAppEngine::colorForColorKey(kSearchPlaceholderKey));
}

void ZVSearchFeedsVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    applyFieldTheme();
}

void ZVSearchFeedsVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Set on every appearance, because viewWillDisappear gives the bar its standard look and the
    // bar is shared by the screens of the navigation controller.
    if (ui::NavigationController *navigation = navigationController())
        navigation->navigationBar()->setBackgroundImage(ui::Image(KXAppEngine::imageForColorKey(kSearchBarKey)));
    if (!navigationItem()->titleView())
        creatTitleView();
}

void ZVSearchFeedsVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (m_needShowKeyboard && m_textField)
        m_textField->becomeFirstResponder();
}

void ZVSearchFeedsVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Giving up focus also runs textFieldShouldEndEditing, which hides the cover.
    if (m_textField)
        m_textField->resignFirstResponder();
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Puts fixed standard values on the shared bar for the next screen; the look it had before
    // this screen is not saved, so a change to the standard look has to be made here too.
    ui::NavigationBar *bar = navigation->navigationBar();
    bar->setBackgroundImage(ui::imageNamed(kStandardBarImage));
    ui::NavigationBar::TitleTextAttributes attributes;
    attributes.foregroundColor = KXAppEngine::colorForColorKey(kStandardTitleKey);
    attributes.font = ui::Font::boldSystemFont(kStandardTitleFontSize);
    attributes.shadowColor = QColor(Qt::transparent);
    attributes.shadowOffset = ui::Size(0, 0);
    bar->setTitleTextAttributes(attributes);
    bar->setShadowImage(kximage::ky_imageWithColor(Qt::transparent));
}

void ZVSearchFeedsVC::onback()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- Editing ---------------------------------------------------------------------------

bool ZVSearchFeedsVC::textFieldShouldBeginEditing()
{
    showCover();
    return true;
}

bool ZVSearchFeedsVC::textFieldShouldEndEditing()
{
    hideCover();
    return true;
}

bool ZVSearchFeedsVC::textFieldShouldReturn()
{
    onSearch();
    return true;
}

// Lays a transparent button over the results while the field is being edited, so that a tap there
// ends the editing instead of opening a row. It is built on first use and then kept; hideCover
// only hides it.
void ZVSearchFeedsVC::showCover()
{
    if (!m_coverBTN) {
        m_coverBTN = new ui::Button(view()->bounds());
        m_coverBTN->setBackgroundColor(Qt::transparent);
        m_coverBTN->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        m_coverBTN->setAlpha(0);
        m_coverBTN->addTarget(ui::TouchUpInside, this, [this] { hideCover(); });
    }
    view()->addSubview(m_coverBTN);
    m_coverBTN->setHidden(false);
    const QPointer<ui::Button> cover(m_coverBTN);
    ui::Animation::animate(CoverFade, [cover] {
        if (cover)
            cover->setAlpha(1);
    });
}

void ZVSearchFeedsVC::hideCover()
{
    // Also ends the second call that a tap on the cover causes: once the fade is over the screen
    // takes focus, the field stops editing, and textFieldShouldEndEditing calls hideCover again.
    if (!m_coverBTN || m_coverBTN->isHidden())
        return;
    const QPointer<ZVSearchFeedsVC> self(this);
    const QPointer<ui::Button> cover(m_coverBTN);
    ui::Animation::animate(
        CoverFade,
        [cover] {
            if (cover)
                cover->setAlpha(0);
        },
        [self, cover](bool) {
            // If showCover ran during the fade, alpha is back at 1 and the cover has to stay.
            // Hiding comes before the focus change below, so the nested hideCover finds the cover
            // hidden and returns.
            if (cover && cover->alpha() == 0)
                cover->setHidden(true);
            // Taking first responder status moves focus off the field and so closes the keyboard;
            // canBecomeFirstResponder returns true for this.
            if (self)
                self->becomeFirstResponder();
        });
}

// --- Searching ---------------------------------------------------------------------------

void ZVSearchFeedsVC::hideKeyboard()
{
    // The field lies in the navigation bar, outside the screen's own view.
    if (m_textField)
        m_textField->resignFirstResponder();
    // Covers anything being edited inside the screen's own view, which the call on the field does
    // not reach.
    view()->endEditing(true);
}

// Shared by onSearch and the table's data request, so an empty keyword gets the same answer
// whichever way it arrives.
void ZVSearchFeedsVC::refuseEmptyKeyword()
{
    hideKeyboard();
    ui::Toast::showInfo(EmptyKeywordText);
}

void ZVSearchFeedsVC::onSearch()
{
    const QString text = m_textField ? m_textField->text() : QString();
    if (KXCommons::judgeNil(text)) {
        refuseEmptyKeyword();
        return;
    }
    hideKeyboard();
    // The shown rows keep their keyword until a search of the new one starts:
    // a page of one keyword is never asked after the rows of another.
    if (m_getDataHandl != -1) {
        // Only the latest keyword waits. While "a" loads, "b" and then "c" leave "c" waiting;
        // searching "a" again clears it, since the running request already answers that.
        m_waitingKeyword = text == m_searchString ? QString() : text;
        return;
    }
    m_searchString = text;
    startFirstPage();
}

void ZVSearchFeedsVC::startFirstPage()
{
    if (!m_tableVC)
        return;
    // The table controller answers by asking its delegate for data, so the request itself is sent
    // in tableVCGetDataWithLastItemPageDesc.
    m_tableVC->headerBeginRefreshing(false);
}

void ZVSearchFeedsVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                         const std::any &lastItem, unsigned, bool)
{
    if (KXCommons::judgeNil(m_searchString)) {
        refuseEmptyKeyword();
        return;
    }
    // One request at a time: a further ask from the table is dropped while a page is on its way.
    if (m_getDataHandl != -1)
        return;
    // A null last means the first page: the table loads from the top, or the last item is not a
    // feed record. The request then carries an empty last id, and the progress toast is shown;
    // later pages load without it.
    const auto last = tableVC.getDataFromTop() ? nullptr : VZFeedListData::fromItem(lastItem);
    if (!last)
        ui::Toast::show();
    const QPointer<ZVSearchFeedsVC> self(this);
    // A call refused locally runs the failure callback before it returns. pageFailed has then
    // already set the handle to -1, and the returned -1 agrees with it.
    m_getDataHandl = KXRequestManagerTemp::topic_searchWithKeyword(
        m_searchString, last ? last->id : QString(),
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<VZFeedList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void ZVSearchFeedsVC::pageArrived(const std::any &reply)
{
    // Cleared before anything else, because searchEnded may start the next search, and that
    // request is dropped while the handle is not -1.
    m_getDataHandl = -1;
    ui::Toast::dismiss();
    std::vector<std::any> rows;
    QString pageSize;
    // A reply of another type, or a null page, gives no rows and an empty page size; the steps
    // below still run, so the empty line can appear.
    if (const auto *page = std::any_cast<std::shared_ptr<VZFeedList>>(&reply); page && *page) {
        for (const auto &post : (*page)->data.records())
            rows.emplace_back(post);
        pageSize = (*page)->list_size;
    }
    if (m_tableVC) {
        m_tableVC->addDataArray(rows, pageSize);
        // Asked after the new rows are added, so an empty later page does not bring up the line
        // while earlier rows remain. Passing null takes the label out of the table again.
        if (ui::TableView *table = m_tableVC->tableView())
            table->setTableHeaderView(m_tableVC->isEmpty() ? m_placeLabel.data() : nullptr);
        m_tableVC->reloadData();
    }
    searchEnded();
}

// Leaves the loaded rows and the header as they are, reports the error, and still lets a waiting
// keyword start.
void ZVSearchFeedsVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    ui::Toast::showError(message);
    if (m_tableVC)
        m_tableVC->reloadData();
    searchEnded();
}

void ZVSearchFeedsVC::searchEnded()
{
    if (m_waitingKeyword.isEmpty())
        return;
    m_searchString = m_waitingKeyword;
    // Cleared before the start: a request that fails at once comes back here and must find nothing
    // waiting, or it would start over without end.
    m_waitingKeyword.clear();
    startFirstPage();
}

// --- Rows ----------------------------------------------------------------------------------

void ZVSearchFeedsVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                     ui::TableViewCell *cell, const ui::IndexPath &)
{
    // Cells of other classes are passed over. No request is out when m_searchString changes, so
    // the rows of an arriving page are coloured with the keyword they were searched by.
    if (auto *row = dynamic_cast<VZSearchFeedsCell *>(cell))
        row->setSearchString(m_searchString);
}

void ZVSearchFeedsVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &item)
{
    const auto post = VZFeedListData::fromItem(item);
    ui::NavigationController *navigation = navigationController();
    if (!post || !navigation)
        return;
    // Coming back from the detail must show the results, not the keyboard over them.
    m_needShowKeyboard = false;
    // Type "2" opens the news detail by id and record; every other type opens the post detail.
    std::unique_ptr<ui::ViewController> detail = post->type == NewsType
                                                     ? CommunityDetailMakers::makeNewsDetail(post->id, post)
                                                     : CommunityDetailMakers::makePostDetail(post);
    if (detail)
        navigation->pushViewController(detail.release(), true);
}

void ZVSearchFeedsVC::deleteListItem(const QVariant &object)
{
    // The notification must carry a shared VZFeedListData; any other content converts to null and
    // is ignored.
    const auto deleted = object.value<std::shared_ptr<VZFeedListData>>();
    if (!deleted || !m_tableVC)
        return;
    // Compares ids rather than pointers, as the deleted record may be a different object from the
    // one in the list. The erase works on the table's own array, so the reload shows the change.
    std::erase_if(m_tableVC->dataArray(), [&](const std::any &row) {
        const auto post = VZFeedListData::fromItem(row);
        return post && post->id == deleted->id;
    });
    m_tableVC->reloadDataNeedEndRefreshing(false);
}
