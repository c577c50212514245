// The topic page's bars and headers: the filter and share items, the filter
// bar with the server areas, the bottom bar to the editor, and the two
// table headers.
#include "post/NewFeedDetailVC.h"

#include "post/VZDynamicPublish.h"

#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/FeedDetailDynamicTopicData.h"
#include "community/model/VZFeedListData.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "account/ShareSheet.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXFeatureGuideView.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxrefresh.h"
#include "core/kxwebimage.h"
#include "network/KXResponse.h"
#include "widgets/KXCascadeFilterView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kFilterImage = QStringLiteral("筛选");
const QString kFilterOnImage = QStringLiteral("筛选-选中");
const QString kShareImage = QStringLiteral("分享");
const QString kShareOnImage = QStringLiteral("分享-点击");
const QString kShareSwitch = QStringLiteral("f_verify_thirdShare");
const QString kShareLogo = QStringLiteral("logo512");
constexpr int kShareTopicType = 6;
constexpr double kItemSide = 30;
constexpr double kGuideShareInset = 70;
constexpr double kGuideFilterInset = 32;
constexpr double kGuideY = 74;

const QString kBarKey = QStringLiteral("B13");
const QString kBarTextKey = QStringLiteral("T2");
const QString kBarLineKey = QStringLiteral("L2");
const QString kBarImage = QStringLiteral("资讯_输入框");
constexpr double kBarImageX = 14;
constexpr double kBarTextGap = 10;
constexpr double kBarFontSize = 16;

const QString kAllAreas = QStringLiteral("全部");
// Serves both as the value of the area entry put before the server's list and as the fallback when
// a chosen leaf carries no value.
const QString kAllValue = QStringLiteral("0");

// Measured on a 375-point screen; u = W / 375.
constexpr double kTopicDesignWidth = 375;
constexpr double kPictureHeight = 147;
constexpr double kBandHeight = 29;
constexpr double kHeaderInset = 12;
constexpr double kBandTitleWidth = 210;
constexpr double kHeaderTitleFontSize = 18;
const ui::Size kCountBox(220, 20);
constexpr double kCountTop = 120;
constexpr double kDescGap = 10;
constexpr double kDescFontSize = 13;
constexpr double kDescLineSpacing = 5;
constexpr double kDescMaxHeight = 1000;
constexpr double kGapBandHeight = 10;
constexpr int kPicturePlaceholder = 9;
const QString kPictureBandKey = QStringLiteral("B14");
const QString kPictureTextKey = QStringLiteral("T4");
const QString kDescKey = QStringLiteral("T3");
const QString kGapBandKey = QStringLiteral("B3");
const QString kGapLineKey = QStringLiteral("L2");
constexpr double kPlainTitleY = 20;
constexpr double kPlainTitleHeight = 20;
constexpr double kPlainCountX = 10;
constexpr double kPlainCountGap = 12;
constexpr double kPlainCountHeight = 16;
constexpr double kPlainCountFontSize = 15;
constexpr double kPlainBandGap = 20;
const QString kPlainTitleKey = QStringLiteral("T3");
const QString kPlainCountKey = QStringLiteral("T2");

void record(const QString &event)
{
    analytics::AnalyticsClient::shared().event(event);
}

// Shared by both table headers and the bottom bar. The colour comes from a configuration key; the
// text is set as given, so an empty one leaves a blank label.
ui::Label *headerLabel(const ui::Rect &frame, double fontSize, const QString &colorKey, const QString &text)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(label, colorKey);
    label->setText(text);
    return label;
}

// A 10-point band of B3 closing a header, the picture header's with a line along its top.
ui::View *gapBand(double y, double w, bool withLine)
{
    auto *band = new ui::View(ui::Rect(0, y, w, kGapBandHeight));
    kxconfig::setConfigBackground(band, kGapBandKey);
    if (withLine) {
        auto *line = new LineView(ui::Rect(0, 0, w, 1));
        line->setConfigBackground(kGapLineKey);
        band->addSubview(line);
    }
    return band;
}

// The pressed picture also serves the selected state, so the filter item stays lit for as long as
// mutiSelect keeps it selected.
ui::Button *barItem(const QString &image, const QString &pressed)
{
    auto *button = new ui::Button(ui::Rect(0, 0, kItemSide, kItemSide));
    button->setImage(ui::imageNamed(image), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(pressed), ui::ControlStateHighlighted);
    button->setImage(ui::imageNamed(pressed), ui::ControlStateSelected);
    return button;
}

} // namespace

// Null until a reply with a topic is held, so callers test it before reading. The pointer is
// borrowed from m_responseData and must not be kept past a change of that response.
const FeedDetailDynamicTopicData *NewFeedDetailVC::topicRecord() const
{
    return m_responseData ? m_responseData->data.get() : nullptr;
}

// --- Bar items and the guide ------------------------------------------------------------

void NewFeedDetailVC::addRightItems()
{
    m_filterButton = barItem(kFilterImage, kFilterOnImage);
    // The sender arrives as a plain control. If the cast fails mutiSelect gets null, and then it
    // may still ask for the areas but toggles nothing.
    m_filterButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
        mutiSelect(dynamic_cast<ui::Button *>(&sender));
    });
    const double windowWidth = ui::Screen::bounds().width();
    ui::BarButtonItems items;
    // The share item exists only while this switch is on; otherwise m_shareButton is not assigned
    // here.
    if (KXAppEngine::boolForUCMKey(kShareSwitch)) {
        m_shareButton = barItem(kShareImage, kShareOnImage);
        m_shareButton->addTarget(ui::TouchUpInside, this, [this] { share(); });
        items = {ui::BarButtonItem::createWithCustomView(m_shareButton),
                 ui::BarButtonItem::createWithCustomView(m_filterButton)};
        // The guide point depends on which items are shown: on a 375-point screen x is 375 - 70 =
        // 305 with the share item and 375 - 32 = 343 without it.
        m_guidePoint = ui::Point(windowWidth - kGuideShareInset, kGuideY);
    } else {
        items = {ui::BarButtonItem::createWithCustomView(m_filterButton)};
        m_guidePoint = ui::Point(windowWidth - kGuideFilterInset, kGuideY);
    }
    navigationItem()->setRightBarButtonItems(items);
    // Both branches above set the point, so the dereference has a value.
    KXFeatureGuideView::showFeedDetailGuideInPoint(*m_guidePoint);
}

// --- Bottom bar -------------------------------------------------------------------------------

void NewFeedDetailVC::initCommentView()
{
    const ui::Rect bounds = view()->bounds();
    const double w = ui::Screen::bounds().width();
    // The whole bar is one button, so a tap anywhere along it opens the editor. It is placed
    // against the view's bottom edge, and the flexible top margin keeps it there when the view's
    // height changes.
    auto *bar = new ui::Button(ui::Rect(0, bounds.height() - BottomBarHeight, w, BottomBarHeight));
    kxconfig::setConfigBackground(bar, kBarKey);
    bar->setAutoresizingMask(ui::FlexibleTopMargin);
    auto *mark = new ui::ImageView();
    mark->setImage(ui::imageNamed(kBarImage));
    // The mark keeps its picture's own size and is centred vertically; the text's left edge then
    // follows from the mark's right edge.
    const ui::Size markSize = mark->image().size();
    mark->setFrame(ui::Rect(kBarImageX, (BottomBarHeight - markSize.height) / 2, markSize.width, markSize.height));
    // The mark and the text give up touches, so that taps on them reach the bar beneath.
    mark->setUserInteractionEnabled(false);
    bar->addSubview(mark);
    const double textX = mark->frame().maxX() + kBarTextGap;
    ui::Label *text =
        headerLabel(ui::Rect(textX, 0, w - mark->frame().maxX(), BottomBarHeight), kBarFontSize, kBarTextKey, CommentText);
    text->setUserInteractionEnabled(false);
    bar->addSubview(text);
    auto *line = new LineView(ui::Rect(0, 0, w, 1));
    line->setConfigBackground(kBarLineKey);
    bar->addSubview(line);
    bar->addTarget(ui::TouchUpInside, this, [this] { goDynamicPublish(); });
    view()->addSubview(bar);
    m_commentView = bar;
}

// Opens the editor for this topic. A user who is not logged in is sent through login first, and a
// successful login calls this method again, so the event is recorded once, when the editor really
// opens.
void NewFeedDetailVC::goDynamicPublish()
{
    if (!KXUser::isLogin()) {
        // Login may outlive the page; the guarded pointer turns null then, and the callback does
        // nothing.
        const QPointer<NewFeedDetailVC> self(this);
        KXUserBrel::doLoginWithResult([self](bool success) {
            if (success && self)
                self->goDynamicPublish();
        });
        return;
    }
    record(QStringLiteral("go_topic_publish"));
    auto topic = std::make_shared<FeedDynamicTopicData>();
    // The loaded record gives title and id. Before it has come only the id the page was opened
    // with is known, so the editor gets a topic with an empty title.
    if (const FeedDetailDynamicTopicData *shown = topicRecord()) {
        topic->title = shown->title;
        topic->id = shown->id;
    } else {
        topic->id = m_topic->id;
    }
    auto *editor = new VZDynamicPublish(topic);
    const QPointer<NewFeedDetailVC> self(this);
    editor->setSendSuccessBlock([self] {
        // The editor holds this block and may call it after the page is gone or before a table
        // exists; either case ends here.
        if (!self || !self->m_tableView)
            return;
        kxrefresh::headerBeginRefreshing(self->m_tableView);
        // Under the editor the pull does not run; the page loads all the same.
        if (!self->m_tableView->window())
            self->getDataFunc();
    });
    auto *modal = new BZInteractiveNavigationController(editor);
    // Presented from the navigation controller when there is one, and from the page itself
    // otherwise.
    ui::ViewController *presenter = navigationController() ? static_cast<ui::ViewController *>(navigationController())
                                                           : static_cast<ui::ViewController *>(this);
    presenter->presentViewController(modal, true);
}

// --- Share ------------------------------------------------------------------------------------

void NewFeedDetailVC::share()
{
    record(QStringLiteral("moreTopic_share"));
    const FeedDetailDynamicTopicData *shown = topicRecord();
    // The topic and its image can each be missing, so both are tested before the address is read.
    const QString url = shown && shown->image ? shown->image->url : QString();
    // The variant carries one of two kinds: the bundled logo as an image when judgeNil rejects the
    // address, or else the address as text.
    const QVariant image = KXCommons::judgeNil(url) ? QVariant::fromValue(ui::imageNamed(kShareLogo)) : QVariant(url);
    // The sheet opens even before the topic has loaded, with empty title, text and link.
    ShareSheet::showWithTypeImageTitleContentUrl(kShareTopicType, image, shown ? shown->title : QString(),
                                                 shown ? shown->desc : QString(), shown ? shown->share_url : QString());
}

// --- Filter -------------------------------------------------------------------------------------

void NewFeedDetailVC::getServerData()
{
    // A handle of -1 means no request is running. Both callbacks put it back, so a failed request
    // can be repeated by the next tap, while quick taps share one request.
    if (m_serverListHandle != -1)
        return;
    const QPointer<NewFeedDetailVC> self(this);
    m_serverListHandle = KXRequestManagerTemp::getServerListSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_serverListHandle = -1;
            // A reply without a usable list leaves m_areaDics unset, which makes mutiSelect ask
            // again the next time.
            std::optional<QVariantList> areas = convertAreaDics(response.map().value(QStringLiteral("data")));
            // "全部" goes in front, because makeFilter preselects the first entry of each section.
            if (areas)
                areas->prepend(QVariantMap{{QStringLiteral("name"), kAllAreas}, {QStringLiteral("value"), kAllValue}});
            self->m_areaDics = std::move(areas);
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_serverListHandle = -1;
        });
}

// Rewrites the server's region tree into the filter's item shape, calling itself for each region's
// children. For example {id: 5, name: "A", children: [{id: 51, name: "B"}]} becomes {name: "A",
// value: "5", list: [{name: "B", value: "51"}]}.
std::optional<QVariantList> NewFeedDetailVC::convertAreaDics(const QVariant &regions)
{
    // Anything but a variant list yields no value, a missing "children" included, and this is what
    // ends the recursion.
    if (regions.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QVariantList items;
    for (const QVariant &value : regions.toList()) {
        const QVariantMap region = value.toMap();
        QVariantMap item{{QStringLiteral("name"), region.value(QStringLiteral("name")).toString()},
                         {QStringLiteral("value"), region.value(QStringLiteral("id")).toString()}};
        // A region without children gets no "list" key at all, instead of an empty list.
        if (std::optional<QVariantList> servers = convertAreaDics(region.value(QStringLiteral("children"))))
            item.insert(QStringLiteral("list"), *servers);
        items << item;
    }
    // An empty list counts as no list, so callers need only test the optional.
    if (items.isEmpty())
        return std::nullopt;
    return items;
}

// The table's bottom edge is the same in both cases, right above the bottom bar. Under the filter
// its top moves down by FilterBarHeight and its height shrinks by the same amount.
void NewFeedDetailVC::layoutTable(bool underFilter)
{
    const ui::Rect bounds = view()->bounds();
    m_tableView->setFrame(underFilter
                              ? ui::Rect(0, FilterBarHeight, bounds.width(), bounds.height() - BottomBarHeight - FilterBarHeight)
                              : ui::Rect(0, 0, bounds.width(), bounds.height() - BottomBarHeight));
}

// Builds the filter bar with its sections and callbacks. mutiSelect calls it once and keeps the
// result, so earlier choices survive closing and reopening the bar.
void NewFeedDetailVC::makeFilter()
{
    auto *filter = new KXCascadeFilterView();
    // The sections are fixed here: areas that come later are not added.
    const std::optional<QVariantList> areas = m_areaDics;
    filter->setDataSources([areas](KXCascadeFilterView *, const KXCascadeFilterView::AddSection &add) {
        const auto choice = [](const QString &name, const QString &value) {
            return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
        };
        std::vector<KXCascadeFilterSection::Pointer> sections;
        // Without areas the section is left out, which makes the sex section the first one.
        if (areas)
            sections.push_back(add(AreaTitle, *areas, 2));
        sections.push_back(add(SexTitle,
                               QVariantList{choice(QStringLiteral("不限"), "0"), choice(QStringLiteral("男"), "1"),
                                            choice(QStringLiteral("女"), "2")},
                               1));
        sections.push_back(add(RankTitle,
                               QVariantList{choice(QStringLiteral("最新"), "0"), choice(QStringLiteral("日榜"), "1"),
                                            choice(QStringLiteral("周榜"), "2"), choice(QStringLiteral("总榜"), "3")},
                               1));
        // Preselects each section's first entry; in all three its value is "0". The test skips a
        // section that was not created or has no items, where front() would be invalid.
        for (const auto &section : sections)
            if (section && !section->list.isEmpty())
                section->setSelectedItem(section->list.front());
    });
    const QPointer<NewFeedDetailVC> self(this);
    filter->setDidSelectedItem([self](KXCascadeFilterView *from, const KXCascadeFilterSection::Pointer &section,
                                      const KXCascadeFilterItem::Pointer &leaf) {
        if (!self || !section)
            return;
        // A missing leaf or an empty value is passed on as "0", the same as choosing the first
        // entry. The value is stored and the refresh begun before the section closes.
        self->filterChose(section->name, leaf && !leaf->value.isEmpty() ? leaf->value : kAllValue);
        if (from)
            from->closeSection();
    });
    // Cancelling closes the open section and changes no stored choice, so nothing is reloaded.
    filter->setDidCanceled([](KXCascadeFilterView *from) {
        if (from)
            from->closeSection();
    });
    // Comes after the data source and the callbacks are set, as the sections are built from that
    // source.
    filter->reloadSectionData();
    m_myFilterView = filter;
}

void NewFeedDetailVC::mutiSelect(ui::Button *button)
{
    // Asked for on each tap until the areas are there, on closing taps too. The answer comes
    // through a callback, so this tap goes on with whatever is already loaded.
    if (!m_areaDics)
        getServerData();
    if (!button)
        return;
    // The button's selected state is the record of whether the bar is open; everything below
    // follows from its new value.
    button->setSelected(!button->isSelected());
    if (!button->isSelected()) {
        if (m_myFilterView)
            m_myFilterView->dismiss();
        // Gives the table back the room above it. The chosen filter values are left as they were.
        layoutTable(false);
        return;
    }
    record(QStringLiteral("topic_mutiSelect"));
    if (!m_myFilterView)
        makeFilter();
    m_myFilterView->showInView(view());
    // Opens the first section: the areas if they were loaded when the bar was built, otherwise the
    // sex choices.
    m_myFilterView->openSection(0);
    layoutTable(true);
}

// Stores a choice under the section it belongs to, told apart by the section's title, so these
// titles must match the ones makeFilter passes. A title matching none changes nothing but still
// refreshes.
void NewFeedDetailVC::filterChose(const QString &section, const QString &value)
{
    if (section == AreaTitle) {
        m_selectedAreaId = value;
        record(QStringLiteral("topic_select_server%1").arg(value));
    } else if (section == SexTitle) {
        m_selectedSexId = value;
        // The value becomes the end of the event's name: choosing "女" with value "2" records
        // "topic_select_sex2".
        record(QStringLiteral("topic_select_sex%1").arg(value));
    } else if (section == RankTitle) {
        m_selectedRankId = value;
        record(QStringLiteral("topic_select_rank%1").arg(value));
    }
    // Follows the assignments, so the choice is already in place when the refresh starts.
    kxrefresh::headerBeginRefreshing(m_tableView);
}

// --- Headers ------------------------------------------------------------------------------------

void NewFeedDetailVC::addTableHeaderHots()
{
    const FeedDetailDynamicTopicData *shown = topicRecord();
    const double w = ui::Screen::bounds().width();
    const double u = w / kTopicDesignWidth;
    // The height is provisional; the final one is set below, once the description has been
    // measured.
    auto *header = new ui::View(ui::Rect(0, 0, w, kPictureHeight * u));
    auto *picture = new ui::ImageView(ui::Rect(0, 0, w, kPictureHeight * u));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    kxwebimage::kx_setImageWithURL(picture, shown && shown->image ? shown->image->url : QString(), kPicturePlaceholder);
    header->addSubview(picture);

    // Puts the band's bottom on the picture's bottom: at 375 points u is 1 and the band runs from
    // 118 to 147.
    const double bandY = (kPictureHeight - kBandHeight) * u;
    auto *band = new ui::View(ui::Rect(0, bandY, w, kBandHeight * u));
    kxconfig::setConfigBackground(band, kPictureBandKey);
    header->addSubview(band);
    const QString title = shown ? shown->title : QString();
    header->addSubview(headerLabel(ui::Rect(kHeaderInset * u, bandY, kBandTitleWidth * u, kBandHeight * u),
                                   kHeaderTitleFontSize, kPictureTextKey, QStringLiteral("#%1#").arg(title)));
    ui::Label *count = headerLabel(ui::Rect(), kHeaderTitleFontSize, kPictureTextKey,
                                   QStringLiteral("%1讨论").arg(shown ? shown->topic_count : QString()));
    // Measured so that the count can end 12u from the right edge. Widths are rounded up and capped
    // at 220: a needed 80.2 becomes 81, and at 375 points x is 375 - 12 - 81 = 282.
    const ui::Size needed = count->sizeThatFits(kCountBox);
    const double countWidth = std::min(std::ceil(needed.width), kCountBox.width);
    const double countHeight = std::min(std::ceil(needed.height), kCountBox.height);
    count->setFrame(ui::Rect(w - kHeaderInset * u - countWidth, kCountTop * u, countWidth, countHeight));
    header->addSubview(count);

    const double descWidth = w - 2 * kHeaderInset * u;
    auto *desc = new ui::Label(ui::Rect(kHeaderInset * u, kPictureHeight * u + kDescGap * u, descWidth, 0));
    // Zero lines means no limit, so the description wraps as far as its measured height allows.
    desc->setNumberOfLines(0);
    kxconfig::setConfigText(desc, kDescKey);
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = kDescLineSpacing;
    desc->setAttributedText(ui::AttributedString(shown ? shown->desc : QString(),
                                                 {.font = ui::Font::systemFont(kDescFontSize),
                                                  .foregroundColor = KXAppEngine::colorForColorKey(kDescKey),
                                                  .paragraphStyle = paragraph}));
    // At 375 points the text is measured 351 wide, and its height is rounded up so that the last
    // line is not cut, with 1000 as the limit.
    const double descHeight = std::min(std::ceil(desc->sizeThatFits(ui::Size(descWidth, kDescMaxHeight)).height),
                                       kDescMaxHeight);
    desc->setFrame(ui::Rect(desc->frame().x(), desc->frame().y(), descWidth, descHeight));
    header->addSubview(desc);
    ui::View *gap = gapBand(desc->frame().maxY() + kDescGap, w, true);
    header->addSubview(gap);
    // At 375 points a description 36 high runs from 157 to 193, the closing band from 203 to 213,
    // and the header becomes 213 tall.
    header->setFrame(ui::Rect(0, 0, w, gap->frame().maxY()));
    m_tableView->setTableHeaderView(header);
}

// Builds the header without picture or description: title, count and closing band. Each part is
// placed from the bottom of the one before, so changing a height moves all that follows.
void NewFeedDetailVC::addTableHeaderUser()
{
    const FeedDetailDynamicTopicData *shown = topicRecord();
    const double w = ui::Screen::bounds().width();
    const double u = w / kTopicDesignWidth;
    auto *header = new ui::View(ui::Rect(0, 0, w, 0));
    ui::Label *title = headerLabel(ui::Rect(kHeaderInset * u, kPlainTitleY, w - 2 * kHeaderInset, kPlainTitleHeight),
                                   kHeaderTitleFontSize, kPlainTitleKey,
                                   QStringLiteral("#%1#").arg(shown ? shown->title : QString()));
    header->addSubview(title);
    ui::Label *count = headerLabel(
        ui::Rect(kPlainCountX * u, title->frame().maxY() + kPlainCountGap * u, w - 2 * kHeaderInset * u, kPlainCountHeight),
        kPlainCountFontSize, kPlainCountKey, QStringLiteral("%1讨论").arg(shown ? shown->topic_count : QString()));
    header->addSubview(count);
    ui::View *band = gapBand(count->frame().maxY() + kPlainBandGap, w, false);
    header->addSubview(band);
    // At 375 points the title ends at 40, the count runs from 52 to 68 and the band from 88 to 98,
    // so the header is 98 tall.
    header->setFrame(ui::Rect(0, 0, w, band->frame().maxY()));
    // Handed to the table last, when its frame is final.
    m_tableView->setTableHeaderView(header);
}
