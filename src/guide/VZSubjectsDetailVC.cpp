/*
 * Lists the posts of one subject in an embedded list controller and opens the tapped one. The list
 * asks its delegate, this screen, for each page; if the subject is known only by an alias, the
 * alias is looked up first and the same page request then goes on with the real id. m_api tells
 * whether that lookup is still due, and m_listId holds the id or alias to ask with. At most one
 * lookup or page request runs at a time. The subject should be set before the view loads, because
 * viewDidLoad starts the first refresh.
 */
#include "guide/VZSubjectsDetailVC.h"

#include "guide/AlbumDetail_Adapter08.h"
#include "guide/KXRecordText.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/VZSubjectsDetaiCell.h"
#include "guide/model/KXSuperSubjecAliastList.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "core/BaseLabel.h"
#include "core/KXCustomDataReceiver.h"
#include "core/KXModelTableViewController.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxwebimage.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <utility>

namespace {

constexpr int kSubjectEmptyStateType = 1;
constexpr int kSubjectPicturePlaceholder = 10;

// The header, in fractions of the screen's width.
constexpr double kSubjectHeaderFactor = 0.48;
// At a 375-point width the header is 180 high, the strip takes its lowest 40 and the title bar its
// lowest 29, which leaves 11 points of the strip visible above the bar.
constexpr double kSubjectStripFactor = 40.0 / 375;
constexpr double kSubjectTitleBarFactor = 29.0 / 375;
constexpr double kSubjectTitleX = 15;
constexpr double kSubjectTitleY = 8;
constexpr double kSubjectTitleRightInset = 20;
constexpr double kSubjectTitleHeight = 16;
constexpr double kSubjectTitleFontSize = 16;

// The search bar, on a 320-point design.
constexpr double kSubjectBarLineWidth = 320;
constexpr double kSubjectBarLineHeight = 1;
constexpr double kSubjectBarBottomLineY = 38;
// In the bar's coordinates; the icon, label and voice rectangles below are in the field's. The
// icon at 115 therefore appears at 130 in the bar.
const ui::Rect kSubjectBarField(15, 8, 290, 24);
constexpr double kSubjectBarFieldRadius = 4;
const ui::Rect kSubjectBarIcon(115, 5, 15, 15);
const ui::Rect kSubjectBarLabel(136, 3, 58, 20);
constexpr double kSubjectBarLabelFontSize = 14;
const ui::Rect kSubjectBarVoice(260, 2, 20, 20);

const QString kSubjectHeaderKey = QStringLiteral("B2");
const QString kSubjectTitleBarKey = QStringLiteral("B14");
const QString kSubjectTitleKey = QStringLiteral("T4");
const QString kSubjectBarColor = QStringLiteral("2d292a");
const QString kSubjectBarTopLineColor = QStringLiteral("1d1f24");
const QString kSubjectBarBottomLineColor = QStringLiteral("d0d0d1");
const QString kSubjectBarLabelColor = QStringLiteral("32393d");
const QString kSubjectBarText = QStringLiteral("搜索");

const QString kSubjectStripImage = QStringLiteral("alistviewthree_banner_bg.png");
// Marks the strip, whose picture has a night form.
constexpr char kSubjectStripProperty[] = "subjectStrip";
const QString kSubjectSearchIcon = QStringLiteral("搜索图标");
const QString kSubjectVoiceIcon = QStringLiteral("语音搜索小图标");

const QString kSubjectAlbumItemView = QStringLiteral("AlbumDetail_Adapter07");
// States of m_api. Only the unresolved one is tested, so the resolved one and an empty string both
// lead straight to the post request.
const QString kSubjectResolvedApi = QStringLiteral("0");
const QString kSubjectUnresolvedApi = QStringLiteral("-1");
const QString kSubjectBannerOn = QStringLiteral("1");
const QString kSubjectNewsType = QStringLiteral("2");

// Screens of other subsystems, by their registered names.
const QString kSubjectNewsScreen = QStringLiteral("FeedInfomationVC");
const QString kSubjectNewsProperty = QStringLiteral("feedId");
const QString kSubjectPostScreen = QStringLiteral("VZFeedDetailVC");

double subjectScreenWidth()
{
    return ui::Screen::bounds().width();
}

// Accepts a post under its own pointer type or under the base one, because any_cast does not
// convert between them. Anything else gives null, as does the empty item that comes with a first
// page.
std::shared_ptr<VZFeedListData> subjectPostOf(const std::any &item)
{
    if (const auto *post = std::any_cast<std::shared_ptr<VZFeedListData>>(&item))
        return *post;
    if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&item))
        return std::dynamic_pointer_cast<VZFeedListData>(*record);
    return nullptr;
}

ui::View *subjectBarLine(double y, const QString &hex)
{
    auto *line = new ui::View(ui::Rect(0, y, kSubjectBarLineWidth, kSubjectBarLineHeight));
    line->setBackgroundColor(kxcolor::kx_colorWithHexString(hex));
    line->setUserInteractionEnabled(false);
    return line;
}

// The stored colour keys of a built part again, after a theme switch.
void subjectReapplyKeys(ui::View *view)
{
    // A table without a header passes null here.
    if (!view)
        return;
    // Views without a stored key keep their colours. The walk goes through the whole subtree, so
    // parts added to the header later are covered if they use kxconfig keys.
    if (const QString key = kxconfig::configBackground(view); !key.isEmpty())
        kxconfig::setConfigBackground(view, key);
    if (auto *label = dynamic_cast<ui::Label *>(view); label && !kxconfig::configText(label).isEmpty())
        kxconfig::setConfigText(label, kxconfig::configText(label));
    // Only the marked strip gets its picture again. The subject's own picture comes from the web
    // and must not be replaced by the strip's; an unset property reads as false.
    if (auto *picture = dynamic_cast<ui::ImageView *>(view); picture && picture->property(kSubjectStripProperty).toBool())
        picture->setImage(ui::imageNamed(kSubjectStripImage));
    for (ui::View *child : view->subviews())
        subjectReapplyKeys(child);
}

} // namespace

VZSubjectsDetailVC::VZSubjectsDetailVC() : m_listId(DefaultListId) {}

VZSubjectsDetailVC::VZSubjectsDetailVC(QString subjectID, QString subjectTitle,
                                       std::shared_ptr<KXViewTempleteData> tempData)
{
    // Within a constructor this runs this class's own initWithID, even for an object of a derived
    // class. It also sets m_listId, which this constructor leaves out of its initializer list.
    initWithID(subjectID, subjectTitle, tempData);
}

VZSubjectsDetailVC::~VZSubjectsDetailVC()
{
    // The list controller keeps this screen as its delegate, so the link is cut before the screen
    // goes away. The check covers a screen whose view was never loaded.
    if (m_tableVC)
        m_tableVC->setDelegate(nullptr);
}

// m_subjectID keeps the id as given, while m_listId falls back to DefaultListId when it is empty.
// Only a template whose api is AliasApi marks the id as an alias to be looked up; without a
// template the id is used as it is.
void VZSubjectsDetailVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    m_subjectID = id;
    m_subjectTitle = title;
    m_listId = id.isEmpty() ? DefaultListId : id;
    m_api = tempData && tempData->api == AliasApi ? kSubjectUnresolvedApi : QString();
}

void VZSubjectsDetailVC::setCustomData(std::any customData)
{
    // A missing or foreign object would leave the list without a subject:
    // only a record changes what is listed.
    Record record;
    // The object may hold the base pointer or the subject's own pointer, and each has to be asked
    // for by its exact type.
    if (const auto *handed = std::any_cast<Record>(&customData))
        record = *handed;
    else if (const auto *own = std::any_cast<Subject>(&customData))
        record = *own;
    if (record) {
        // A record of another class leaves m_lisData null but still supplies its id: the list
        // works, and the header shows no name or picture from it. m_api is not changed, so under
        // the alias api this id is still looked up first.
        m_lisData = std::dynamic_pointer_cast<KXSuperSubjecAliastListData>(record);
        m_listId = KXRecordText::of(record, QStringLiteral("id"));
    }
    KXStrategyBaseVC::setCustomData(std::move(customData));
}

bool VZSubjectsDetailVC::registerByName()
{
    // The local static registers the class on the first call; later calls only return that first
    // result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZSubjectsDetailVC, ui::ViewController>(QStringLiteral("VZSubjectsDetailVC"));
    return registered;
}

// The order matters: the list controller exists before the search bar, which moves the list's view
// down, and the delegate and placeholder are ready before the refresh at the end, whose answer
// uses them.
void VZSubjectsDetailVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    setTitle(Title);
    // -1 means that no request is running; the page request is refused while m_getDataHandl holds
    // anything else.
    m_getDataHandl = -1;
    m_getListDataHandl = -1;

    // Chooses the row class once, for the life of the list. A missing template or another item
    // view gets the plain subject rows.
    const bool albumRows = viewData() && viewData()->itemView == kSubjectAlbumItemView;
    const KXCellClass rows =
        albumRows ? KXCellClass::of<AlbumDetail_Adapter08>() : KXCellClass::of<VZSubjectsDetaiCell>();
    m_tableVC = new KXModelTableViewController(this, rows);
    m_tableVC->setDelegate(this);
    if (showsSearchBar())
        buildSearchBar();

    ui::View *empty = getPlaceHolderViewWithType(kSubjectEmptyStateType, EmptyText, QString());
    view()->addSubview(empty);
    setPlaceHolderViewShown(false);

    m_tableVC->setNeedHeaderRefreshing(true);
    m_tableVC->headerBeginRefreshing(true);
}

// A prefix test, so every template whose file name begins with SearchTemplate gets the bar.
bool VZSubjectsDetailVC::showsSearchBar() const
{
    return viewData() && viewData()->fileTempletName.startsWith(SearchTemplate);
}

// Needs m_tableVC, because it ends by shrinking the list to the space under the bar.
void VZSubjectsDetailVC::buildSearchBar()
{
    const double w = view()->bounds().width();
    m_searchBar = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, 0, w, SearchBarHeight));
    m_searchBar->setBackgroundColor(kxcolor::kx_colorWithHexString(kSubjectBarColor));
    m_searchBar->setAutoresizingMask(ui::FlexibleWidth);
    m_searchBar->addSubview(subjectBarLine(0, kSubjectBarTopLineColor));
    m_searchBar->addSubview(subjectBarLine(kSubjectBarBottomLineY, kSubjectBarBottomLineColor));

    auto *field = new ui::Button(ui::Button::Type::Custom, kSubjectBarField);
    field->setBackgroundColor(Qt::white);
    field->setCornerRadius(kSubjectBarFieldRadius);
    auto *icon = new ui::ImageView(kSubjectBarIcon);
    icon->setImage(ui::imageNamed(kSubjectSearchIcon));
    // Icon and label let taps through to the field beneath them, so touching the text opens the
    // search as well.
    icon->setUserInteractionEnabled(false);
    field->addSubview(icon);
    auto *label = new ui::Label(kSubjectBarLabel);
    label->setText(kSubjectBarText);
    label->setTextColor(kxcolor::kx_colorWithHexString(kSubjectBarLabelColor));
    label->setFont(ui::Font::systemFont(kSubjectBarLabelFontSize));
    label->setUserInteractionEnabled(false);
    field->addSubview(label);
    // The voice button takes its taps and does nothing with them.
    auto *voice = new ui::Button(ui::Button::Type::Custom, kSubjectBarVoice);
    voice->setImage(ui::imageNamed(kSubjectVoiceIcon), ui::ControlStateNormal);
    field->addSubview(voice);
    m_searchBar->addSubview(field);

    // Bar and field are separate buttons, and the field covers part of the bar, so both get the
    // same action. The template is read at the time of the tap.
    const std::function<void()> open = [this] { gotoSeach(nullptr, viewData()); };
    m_searchBar->addTarget(ui::TouchUpInside, this, open);
    field->addTarget(ui::TouchUpInside, this, open);
    view()->addSubview(m_searchBar);

    ui::View *list = m_tableVC->view();
    const ui::Rect bounds = view()->bounds();
    list->setFrame(ui::Rect(0, SearchBarHeight, bounds.width(), bounds.height() - SearchBarHeight));
}

void VZSubjectsDetailVC::viewSwitchTheme()
{
    KXStrategyBaseVC::viewSwitchTheme();
    // Before the list's view is loaded there is no header to recolour; one built later takes the
    // theme of that moment.
    if (m_tableVC && m_tableVC->isViewLoaded())
        subjectReapplyKeys(m_tableVC->tableView()->tableHeaderView());
}

// The lookup is guarded by a flag and the page request by its handle. Both are freed in the
// answers, for success and failure alike, or the list could load nothing more.
void VZSubjectsDetailVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                            unsigned page, bool)
{
    // One post-list request at a time, and one alias lookup: the list asks
    // again whenever its load-more row shows.
    if (m_getDataHandl != -1 || m_resolving)
        return;
    if (m_api == kSubjectUnresolvedApi)
        resolveAlias(lastItem, page);
    else
        getDetailData(lastItem, page);
}

// Asks for the subjects behind the alias and takes the first. Success changes m_api, so later
// pages and refreshes skip the lookup; an empty or failed answer leaves it unresolved, and the
// next page request tries again.
void VZSubjectsDetailVC::resolveAlias(const std::any &lastItem, unsigned page)
{
    ui::Toast::show(QString(), ui::Toast::MaskType::Clear);
    // Set before the request starts, so an answer that arrives during the call can clear it and is
    // not overwritten afterwards.
    m_resolving = true;
    // The answer may come after the screen is gone; the guarded pointer is then null. The toast
    // does not belong to the screen, so it is dismissed in that case too.
    QPointer<VZSubjectsDetailVC> self(this);
    m_getListDataHandl = KXRequestManagerStrategy::getSubjectListWithalias(
        m_listId,
        [self, lastItem, page](const KXResponse &response, int) {
            ui::Toast::dismiss();
            if (!self)
                return;
            self->m_resolving = false;
            const auto subjects = response.as<KXSuperSubjecAliastList>();
            if (subjects && !subjects->data.records().empty()) {
                const Subject first = subjects->data.records().front();
                self->m_listId = first->id;
                // Stored before the posts are requested, because their first page builds the
                // header from this record.
                self->m_lisData = first;
                self->m_api = kSubjectResolvedApi;
                // Goes on with the request that caused the lookup, using its own last item and
                // page.
                self->getDetailData(lastItem, page);
                return;
            }
            // With rows already on show, an empty lookup leaves them there instead of covering
            // them with the placeholder.
            if (self->m_tableVC->isEmpty())
                self->setPlaceHolderViewShown(true);
            self->m_tableVC->reloadData();
        },
        [self](const fnd::Error &error, int) {
            if (!self) {
                ui::Toast::dismiss();
                return;
            }
            self->m_resolving = false;
            self->pageFailed(error.localizedDescription());
        });
}

// Pages by the id of the last post shown, not by number: without a last post the id sent is empty.
// The page number serves only to recognise the first page.
void VZSubjectsDetailVC::getDetailData(const std::any &lastItem, unsigned page)
{
    const std::shared_ptr<VZFeedListData> last = subjectPostOf(lastItem);
    ui::Toast::show();
    QPointer<VZSubjectsDetailVC> self(this);
    // Shared with both callbacks, which can outlive this call. Without it, an answer given during
    // the call would reset m_getDataHandl to -1, the returned handle would then be stored over it,
    // and every later page would be refused.
    auto answered = std::make_shared<bool>(false);
    const int handle = KXRequestManagerStrategy::getSubjectListWithSubjectId(
        m_listId, last ? last->id : QStringLiteral(""),
        [self, page, answered](const KXResponse &response, int) {
            *answered = true;
            ui::Toast::dismiss();
            if (!self)
                return;
            self->m_getDataHandl = -1;
            std::vector<std::any> rows;
            QString listSize;
            // A response of another type leaves the rows and size empty, yet the list still
            // receives them as the result of its request.
            if (const auto posts = response.as<VZFeedList>()) {
                for (const auto &post : posts->data.records())
                    rows.emplace_back(post);
                listSize = posts->list_size;
            }
            KXModelTableViewController *list = self->m_tableVC;
            list->addDataArray(rows, listSize);
            // The first page comes again with each refresh, so the header is rebuilt from the
            // current subject then; later pages leave it alone.
            if (page == 1 && !list->isEmpty())
                self->addTableHeader();
            // Judged by the whole list, not by this page: an empty third page does not bring up
            // the placeholder.
            self->setPlaceHolderViewShown(list->isEmpty());
        },
        [self, answered](const fnd::Error &error, int) {
            *answered = true;
            if (!self) {
                ui::Toast::dismiss();
                return;
            }
            self->m_getDataHandl = -1;
            self->pageFailed(error.localizedDescription());
        });
    // A request that answered at once has freed the slot already.
    if (!*answered)
        m_getDataHandl = handle;
}

// Shared by both requests. The callers free their flag or handle first, since the reload can show
// the load-more row and so ask for a page again.
void VZSubjectsDetailVC::pageFailed(const QString &message)
{
    ui::Toast::showError(message);
    m_tableVC->reloadData();
    if (m_tableVC->isEmpty())
        offerRetry();
}

// The button's action holds the list through a guarded pointer, so a tap after the list is gone
// does nothing. Otherwise it starts a refresh, which comes back through the normal page request.
void VZSubjectsDetailVC::offerRetry()
{
    QPointer<KXModelTableViewController> list(m_tableVC);
    kxl3::addNoDataButtonWithSEL(this, [list] {
        if (list)
            list->headerBeginRefreshing(false);
    });
}

// Builds a fresh header and hands it to the table, only when the template turns the banner on. The
// layers are added from back to front: picture, strip, then the title bar over the strip's lower
// part.
void VZSubjectsDetailVC::addTableHeader()
{
    if (!viewData() || viewData()->hasBanner != kSubjectBannerOn)
        return;
    const double s = subjectScreenWidth();
    const double height = kSubjectHeaderFactor * s;
    auto *header = new ui::View(ui::Rect(0, 0, s, height));
    kxconfig::setConfigBackground(header, kSubjectHeaderKey);

    auto *picture = new ui::ImageView(ui::Rect(0, 0, s, height));
    picture->setClipsToBounds(true);
    // Without a subject record or its exinfo the address is empty, and the name below is empty
    // too.
    const QString pic = m_lisData && m_lisData->exinfo ? m_lisData->exinfo->pic : QString();
    kxwebimage::kx_setImageWithURL(picture, pic, kSubjectPicturePlaceholder);
    header->addSubview(picture);

    const double strip = kSubjectStripFactor * s;
    auto *bottom = new ui::ImageView(ui::Rect(0, height - strip, s, strip));
    bottom->setImage(ui::imageNamed(kSubjectStripImage));
    // The mark that subjectReapplyKeys looks for when the theme changes.
    bottom->setProperty(kSubjectStripProperty, true);
    header->addSubview(bottom);

    const double barHeight = kSubjectTitleBarFactor * s;
    auto *bar = new ui::View(ui::Rect(0, height - barHeight, s, barHeight));
    kxconfig::setConfigBackground(bar, kSubjectTitleBarKey);
    header->addSubview(bar);
    auto *name = new BaseLabel(
        ui::Rect(kSubjectTitleX, kSubjectTitleY, s - kSubjectTitleRightInset, kSubjectTitleHeight));
    name->setFont(ui::Font::systemFont(kSubjectTitleFontSize));
    kxconfig::setConfigText(name, kSubjectTitleKey);
    name->setText(m_lisData ? m_lisData->name : QString());
    bar->addSubview(name);

    m_tableVC->tableView()->setTableHeaderView(header);
}

void VZSubjectsDetailVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                                ui::TableViewCell *, const std::any &item)
{
    openItem(item);
}

// Sends a news post to the news screen by id and any other post, as a whole record, to the post
// screen. An item that is not a post, or a screen outside a navigation controller, makes the tap
// do nothing.
void VZSubjectsDetailVC::openItem(const std::any &item)
{
    const std::shared_ptr<VZFeedListData> post = subjectPostOf(item);
    ui::NavigationController *navigation = navigationController();
    if (!post || !navigation)
        return;
    if (post->type == kSubjectNewsType) {
        std::unique_ptr<ui::ViewController> news = fnd::ClassRegistry::create<ui::ViewController>(kSubjectNewsScreen);
        if (!news)
            return;
        // Declared by the news page; kept as a dynamic property by a screen that does not declare it.
        news->setProperty(kSubjectNewsProperty.toUtf8().constData(), post->id);
        // Releasing gives up the pointer's ownership at the push; on the early returns the unique
        // pointer still deletes the screen it holds.
        navigation->pushViewController(news.release(), true);
        return;
    }
    std::unique_ptr<ui::ViewController> detail = fnd::ClassRegistry::create<ui::ViewController>(kSubjectPostScreen);
    // One test covers two cases: a class name that is not registered gives a null screen, and
    // casting null gives null again, just like a screen that takes no custom data.
    auto *receiver = dynamic_cast<KXCustomDataReceiver *>(detail.get());
    if (!receiver)
        return;
    // Passed before the push, so the screen has its post by the time it is shown. The post travels
    // under its own pointer type, which is the type the receiver has to ask for.
    receiver->setCustomData(post);
    navigation->pushViewController(detail.release(), true);
}
