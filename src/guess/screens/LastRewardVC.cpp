/*
 * Loads the user's past reward periods page by page and lists them in a table under fixed column
 * titles. viewDidLoad builds the views and starts the first load; getDatas sends m_lastSort as the
 * cursor, and showPage appends the reply, moves the cursor on and decides whether a load-more row
 * follows. Displaying that row calls getDatas again, which closes the paging loop. m_handle allows
 * one request at a time, and being offline raises a placeholder whose tap retries.
 */
#include "guess/screens/LastRewardVC.h"

#include "guess/KXRequestManager+Guess.h"
#include "guess/LastReward.h"
#include "guess/screens/LastRewardListCell.h"

#include "network/KXRequestManager.h"
#include "network/KXResponse.h"

#include "core/UCGetMoreCell.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

namespace {

const QString kRewardBackgroundKey = QStringLiteral("B3");
const QString kRewardBoxKey = QStringLiteral("B2");
const QString kRewardHintKey = QStringLiteral("T2");
const QString kRewardColumnKey = QStringLiteral("T3");
const QString kRewardHairlineKey = QStringLiteral("L3");
const QString kRewardPlaceholderKey = QStringLiteral("T1");
const QString kRewardOfflinePicture = QStringLiteral("无网络占位图");
const QString kRewardColumns[4] = {QStringLiteral("日期"), QStringLiteral("排行"), QStringLiteral("盈利"),
                                   QStringLiteral("奖励")};
// Serves both as the cursor sent for the first page and as the mark by which getDatas recognises a
// first load.
const QString kRewardFirstPage = QStringLiteral("0");

constexpr double kRewardHintFont = 12;
constexpr double kRewardHintInset = 10;
constexpr double kRewardMaxLabelWidth = 200;
constexpr double kRewardColumnFont = 15;
constexpr double kRewardColumnTop = 15;
constexpr double kRewardBoxRadius = 4;
constexpr double kRewardHairlineTop = 43.5;
constexpr double kRewardHairlineHeight = 0.5;
constexpr double kRewardPlaceholderPictureWidth = 136;
constexpr double kRewardPlaceholderPictureHeight = 220;
constexpr double kRewardPlaceholderLift = 10;
constexpr double kRewardPlaceholderFont = 15;

// Returns a label already sized to its text, so callers only have to place it by origin or centre.
// The text and font must be set before measuring.
ui::Label *rewardFittedLabel(const QString &text, const QString &colorKey, double fontSize)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setPreferredMaxLayoutWidth(kRewardMaxLabelWidth);
    kxconfig::setConfigText(label, colorKey);
    label->setText(text);
    const ui::Size size = label->intrinsicContentSize();
    label->setFrame(ui::Rect(0, 0, size.width, size.height));
    return label;
}

} // namespace

LastRewardVC::LastRewardVC() = default;

// The table holds this controller as data source and delegate, so both are cleared before the
// controller goes away.
LastRewardVC::~LastRewardVC()
{
    KXRequestManager::cancelRequest(m_handle);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

bool LastRewardVC::registerByName()
{
    // The function-local static makes the registration run once; later calls return the first
    // result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<LastRewardVC, ui::ViewController>(QStringLiteral("LastRewardVC"));
    return registered;
}

void LastRewardVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    if (bigImageView())
        bigImageView()->setHidden(true);
    kxconfig::setConfigBackground(view(), kRewardBackgroundKey);
    m_lastSort = kRewardFirstPage;
    buildHint();
    initTableHead();
    // Built after the hint and the box so that it lies on top of them, and before getDatas, which
    // shows it when the network is down.
    buildPlaceholder();
    getDatas();
}

void LastRewardVC::buildHint()
{
    m_hintLabel = rewardFittedLabel(Hint, kRewardHintKey, kRewardHintFont);
    m_hintLabel->setTextAlignment(ui::TextAlignment::Left);
    kxviewlayout::setFrameOrigin(m_hintLabel, ui::Point(kRewardHintInset, kRewardHintInset));
    view()->addSubview(m_hintLabel);
}

void LastRewardVC::initTableHead()
{
    const ui::Rect bounds = view()->bounds();
    const double w = ui::Screen::bounds().width();
    // The box is inset at the left, right and top but reaches the bottom of the view: in a 375 by
    // 667 view it is 351 wide and 637 high.
    m_box = new ui::View(ui::Rect(BoxInset, BoxTop, bounds.width() - 2 * BoxInset, bounds.height() - BoxTop));
    m_box->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxviewlayout::setCornered(m_box, kRewardBoxRadius);
    kxconfig::setConfigBackground(m_box, kRewardBoxKey);
    view()->addSubview(m_box);
    const double boxWidth = m_box->bounds().width();
    for (int i = 0; i < 4; ++i) {
        ui::Label *title = rewardFittedLabel(kRewardColumns[i], kRewardColumnKey, kRewardColumnFont);
        // The offset takes the screen's width, as the cells do, while the centre is the box's.
        // Using the box's width for both would shift the titles away from their columns.
        title->setCenter(ui::Point(boxWidth / 2 + LastRewardListCell::columnOffset(i, w),
                                   kRewardColumnTop + title->frame().height() / 2));
        m_box->addSubview(title);
        m_columnTitles.push_back(title);
    }
    // The hairline covers 43.5 to 44, so it ends exactly where the table begins at HeadHeight.
    m_hairline = new ui::View(ui::Rect(0, kRewardHairlineTop, boxWidth, kRewardHairlineHeight));
    m_hairline->setAutoresizingMask(ui::FlexibleWidth);
    kxconfig::setConfigBackground(m_hairline, kRewardHairlineKey);
    m_box->addSubview(m_hairline);
    m_table = new ui::TableView(ui::Rect(0, HeadHeight, boxWidth, m_box->bounds().height() - HeadHeight),
                                ui::TableViewStyle::Plain);
    m_table->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(m_table, kRewardBoxKey);
    m_table->setBounces(false);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_box->addSubview(m_table);
}

void LastRewardVC::buildPlaceholder()
{
    const ui::Rect bounds = view()->bounds();
    m_nodataView1 = new ui::View(bounds);
    m_nodataView1->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_nodataView1->setHidden(true);
    kxconfig::setConfigBackground(m_nodataView1, kRewardBackgroundKey);
    // The picture's centre sits 10 points above the view's: in a 667-point-high view it runs from
    // 213.5 to 433.5, and the text starts right below it.
    auto *picture = new ui::ImageView(ui::Rect((bounds.width() - kRewardPlaceholderPictureWidth) / 2,
                                               bounds.height() / 2 - kRewardPlaceholderLift - kRewardPlaceholderPictureHeight / 2,
                                               kRewardPlaceholderPictureWidth, kRewardPlaceholderPictureHeight));
    picture->setImage(ui::imageNamed(kRewardOfflinePicture));
    picture->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                                 ui::FlexibleBottomMargin);
    m_nodataView1->addSubview(picture);
    ui::Label *text = rewardFittedLabel(PlaceholderText, kRewardPlaceholderKey, kRewardPlaceholderFont);
    kxviewlayout::setFrameOrigin(text, ui::Point((bounds.width() - text->frame().width()) / 2,
                                                 picture->frame().y() + picture->frame().height()));
    // Sharing the picture's mask keeps the text beneath it when the view is resized.
    text->setAutoresizingMask(picture->autoresizingMask());
    m_nodataView1->addSubview(text);
    m_nodataView1->setUserInteractionEnabled(true);
    m_nodataView1->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { reloadSelf(); }));
    view()->addSubview(m_nodataView1);
}

void LastRewardVC::reloadSelf() { getDatas(); }

// Called by viewDidLoad, the placeholder's tap and the display of the load-more row. While offline
// it sends nothing and covers the screen with the placeholder, even over rows already loaded;
// those rows and the cursor are kept.
void LastRewardVC::getDatas()
{
    if (m_handle != -1)
        return;
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(OfflineMessage);
        m_nodataView1->setHidden(false);
        return;
    }
    // Decided when the request is sent, because showPage moves m_lastSort on.
    const bool firstPage = m_lastSort == kRewardFirstPage;
    // The callbacks check this guarded pointer, which turns null once the controller is destroyed,
    // before touching any member.
    const QPointer<LastRewardVC> self(this);
    m_handle = KXRequestManagerGuess::beyRewardRecordWithSort(
        m_lastSort,
        [self, firstPage](const KXResponse &response, int) {
            if (!self)
                return;
            // Cleared before showPage, whose reload may display the load-more row again; with the
            // handle still set, getDatas would ignore that row's request.
            self->m_handle = -1;
            self->showPage(response.as<LastReward>(), firstPage);
        },
        [self](const fnd::Error &, int) {
            // A failure leaves rows, cursor and m_needMore alone, so the next getDatas asks for
            // the same page. A placeholder already showing stays up and can be tapped again.
            if (!self)
                return;
            self->m_handle = -1;
            ui::Toast::showError(FailedMessage);
        });
}

// The first page replaces the rows; a later one continues them, as the
// load-more row that asked for it promises.
void LastRewardVC::showPage(const std::shared_ptr<LastReward> &reply, bool firstPage)
{
    m_nodataView1->setHidden(true);
    // A null reply counts as an empty page of size 0: it adds no rows and ends the paging.
    const std::vector<std::shared_ptr<LastRewardData>> page = reply ? reply->data.records()
                                                                    : std::vector<std::shared_ptr<LastRewardData>>();
    if (firstPage)
        m_dataArray.clear();
    m_dataArray.insert(m_dataArray.end(), page.begin(), page.end());
    const int pageSize = reply ? kxscan::leadingInteger<int>(reply->list_size) : 0;
    // An empty page of size 0 leaves no cursor to go on from: nothing more then.
    m_needMore = pageSize > 0 && int(page.size()) == pageSize;
    // An empty page has no last record, so the cursor stays where it was.
    if (!page.empty())
        m_lastSort = page.back()->sort;
    m_table->reloadData();
}

// With 8 records and more to come there are 9 rows, and row 8, one past the last record, is the
// load-more row. cellForRow and willDisplayCell recognise it by that index.
int LastRewardVC::numberOfRows(ui::TableView &, int) { return int(m_dataArray.size()) + (m_needMore ? 1 : 0); }

ui::TableViewCell *LastRewardVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row == int(m_dataArray.size()))
        return new UCGetMoreCell(ui::TableViewCellStyle::Default, MoreCellIdentifier);
    // The cast gives null both when no cell is waiting for reuse and when the waiting one has
    // another type; either way a new cell is made.
    auto *cell = dynamic_cast<LastRewardListCell *>(tableView.dequeueReusableCell(LastRewardListCell::ReuseIdentifier));
    if (!cell)
        cell = new LastRewardListCell(ui::TableViewCellStyle::Default, LastRewardListCell::ReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The any must hold exactly a std::shared_ptr<LastRewardData>, since the cell's setData looks
    // for that type and shows nothing from another.
    cell->setData(std::any(m_dataArray[size_t(indexPath.row)]));
    return cell;
}

std::optional<double> LastRewardVC::heightForRow(ui::TableView &, const ui::IndexPath &) { return RowHeight; }

// Paging is driven from here: bringing the load-more row into view requests the next page, and
// after a failure displaying it again retries.
void LastRewardVC::willDisplayCell(ui::TableView &, ui::TableViewCell &, const ui::IndexPath &indexPath)
{
    if (indexPath.row == int(m_dataArray.size()))
        getDatas();
}

// Rows open nothing, so a selection is dropped at once, without animation.
void LastRewardVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
}
