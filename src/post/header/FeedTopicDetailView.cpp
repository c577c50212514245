/*
 * Shows one post or news article as a stack: author or title rows, a web page with the content, a
 * counter or share row, and a closing band. setTopicDetailData and setNewsDetailData build the
 * stack around a page of provisional height. Once the page reports its real height,
 * getWebActualHeight moves everything below it, tells the delegate the new total and reveals the
 * hidden parts. Both layouts read the content from m_topicDetailData, which the news layout
 * derives from its own data. Theme and network changes are pushed into the loaded page as scripts;
 * deleting, sharing and the picture viewer start from here too.
 */
#include "post/header/FeedTopicDetailView.h"

#include "post/header/FeedTopicDetailViewHeader.h"

#include "community/model/VZFeedListData.h"
#include "news/model/NewsDetailData.h"
#include "post/model/KXRequestManager+temp.h"
#include "wallet/KXRequestManager+Task.h"

#include "account/ShareSheet.h"
#include "comment/KXCommentPictures.h"
#include "comment/ZKFacebookImageViewer.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"
#include "network/KXHTTPError.h"
#include "widgets/KXAlertView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#ifdef KX_WITH_WEB
#include "web/WebDocumentHeight.h"
#include "web/WebView.h"
#endif

#include <QSizeF>

#include <cmath>
#include <limits>

namespace {

// Lengths in units of the screen width W.
constexpr double kTopicGapShare = 0.04;
constexpr double kTopicShareRowGapShare = 0.0667;
constexpr double kTopicNewsTopShare = 0.032;
constexpr double kTopicNewsLineGapShare = 0.02667;
constexpr double kTopicShareSideShare = 0.1333;
// From here down the lengths are plain view units and are not multiplied by W. The page starts 1
// high and keeps that height until its own measurement arrives.
constexpr double kTopicInitialPageHeight = 1;
constexpr double kTopicCounterX = 12;
constexpr double kTopicCounterGap = 15;
const QSizeF kTopicGoodBox(200, 17);
const QSizeF kTopicCommentBox(200, 15);
constexpr double kTopicCounterFontSize = 13;
constexpr double kTopicTitleFontSize = 16;
constexpr double kTopicSmallFontSize = 12;
constexpr double kTopicShareFontSize = 15;
constexpr double kTopicAuthorHeight = 20;
constexpr double kTopicVoredButtonWidth = 50;
constexpr double kTopicVoredButtonGap = 12;
constexpr double kTopicLineDrop = 2;
constexpr double kTopicLineHeight = 0.5;
// Counts from 990001 up are shown as capped, so exactly 990000 still prints as a number, 99.0W.
constexpr int kTopicCountCap = 990001;
constexpr int kTopicCountTenThousand = 10000;

const QString kTopicBackgroundKey = QStringLiteral("B2");
const QString kTopicBandKey = QStringLiteral("B3");
const QString kTopicPageTextKey = QStringLiteral("T18");
const QString kTopicTitleKey = QStringLiteral("T3");
const QString kTopicAuthorKey = QStringLiteral("T2");
const QString kTopicCounterKey = QStringLiteral("T1");
const QString kTopicVoredButtonKey = QStringLiteral("B10");
const QString kTopicGoodFormat = QStringLiteral("赞 %1");
const QString kTopicCommentFormat = QStringLiteral("评论 %1");
const QString kTopicDeleteEvent = QStringLiteral("topic_delete");
const QString kTopicShareEvent = QStringLiteral("topic_share");
const QString kTopicSubmitting = QStringLiteral("正在提交...");
const QString kTopicCancel = QStringLiteral("取消");
const QString kTopicConfirm = QStringLiteral("确定");
// Compared for equality with a video's source_site, so it has to match the data. The button title
// below it is display text and can change freely.
const QString kTopicVoredSite = QStringLiteral("爱拍");
const QString kTopicVoredButtonTitle = QStringLiteral("爱拍原创");
const QString kTopicVoredFrom = QStringLiteral("来自:");
const QString kTopicHasVideo = QStringLiteral("1");
const QString kTopicShareTask = QStringLiteral("topic");
const QString kTopicWeiboChannel = QStringLiteral("新浪微博");
const QString kTopicMomentsChannel = QStringLiteral("朋友圈");
constexpr int kTopicNightTheme = 1;

// The position of an entry in the table is the button's tag, and shareWithTag branches on that
// number. Reordering the table therefore means changing shareWithTag as well, and the loop that
// builds the row counts to a fixed 3.
struct TopicShareButton {
    const char *image;
    const char *pressed;
    const char *caption;
};
const TopicShareButton kTopicShareButtons[] = {
    {"share_新浪微博", "share_新浪微博-press", "分享到微博"},
    {"share_朋友圈", "share_朋友圈-press", "分享到朋友圈"},
    {"share_更多", "share_更多press", "分享更多"},
};

double topicW() { return ui::Screen::bounds().size.width; }

ui::Size topicTextBox(const QString &text, const QSizeF &within, double fontSize)
{
    const QRectF box = kxstring::boundingRectWithSize(text, within, ui::Font::systemFont(fontSize));
    return ui::Size(box.width(), box.height());
}

// Measures without a width or height limit and replaces the whole size, so the label's height
// changes too; the origin stays. Code that stacks something below the label has to read its frame
// after this call.
void topicFitWidth(ui::Label *label)
{
    const double infinite = std::numeric_limits<double>::infinity();
    ui::Rect frame = label->frame();
    frame.size = label->sizeThatFits(ui::Size(infinite, infinite));
    label->setFrame(frame);
}

ui::Label *topicLabel(const ui::Rect &frame, double fontSize)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setBackgroundColor(Qt::transparent);
    return label;
}

// Moves a view vertically and keeps x and size. Null is accepted because the two layouts build
// different rows, and getWebActualHeight passes the counter row without checking that it exists.
void topicPlace(ui::View *view, double y)
{
    if (!view)
        return;
    ui::Rect frame = view->frame();
    frame.origin.y = y;
    view->setFrame(frame);
}

} // namespace

FeedTopicDetailView::FeedTopicDetailView(const ui::Rect &frame) : ui::View(frame) { initData(); }

// The theme manager, the page and the player were each tied to this view, so those ties are cut
// before its members go. Otherwise a late callback could reach an object that is already being
// destroyed.
FeedTopicDetailView::~FeedTopicDetailView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
#ifdef KX_WITH_WEB
    if (m_webView)
        m_webView->setDelegate(nullptr);
#endif
    if (m_playerController)
        m_playerController->setDelegate(nullptr);
}

void FeedTopicDetailView::initData()
{
    m_imagesArray.clear();
    m_origY = 0;
    // Inserted at index 0 so that it lies behind everything added later. It starts 0 high, and
    // finishLayout and getWebActualHeight stretch it down to the top of the band.
    m_bgView = new ui::View(ui::Rect(0, 0, frame().width(), 0));
    insertSubviewAtIndex(m_bgView, 0);
    // Passing this as the context object makes Qt drop the connection when the view is destroyed,
    // so the destructor has nothing to undo for it.
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [this] { switchWebNet(); });
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

// ---- building ------------------------------------------------------------------------------

void FeedTopicDetailView::setTopicDetailData(const std::shared_ptr<VZFeedListData> &data)
{
    m_topicDetailData = data;
    m_origY = 0;
    if (!data)
        return;
    const double w = topicW();
    m_authorRow = new FeedTopicDetailViewHeader(ui::Rect(0, 0, w, AuthorRowHeight));
    m_authorRow->fill(*data);
    m_authorRow->setHeadFuncBlock(m_headFuncBlock);
    m_headerView = new ui::View(m_authorRow->frame());
    m_headerView->setBackgroundColor(Qt::transparent);
    m_headerView->addSubview(m_authorRow);
    m_headerView->setHidden(true);
    addSubview(m_headerView);
    m_origY = m_authorRow->frame().maxY();

    createWebContent(w, m_origY);
    loadHTMLString();
    // getWebActualHeight takes the top of the page from this field each time the height changes,
    // so it has to match the y given to createWebContent.
    m_webViewOriY = m_origY;

    m_feedDetailUpComments = createFeedDetailView();
    topicPlace(m_feedDetailUpComments, m_origY + m_pageHeight + w * kTopicGapShare);
    m_feedDetailUpComments->setHidden(true);
    addSubview(m_feedDetailUpComments);
    // The band goes one gap below the counter row. This must come before finishLayout, which reads
    // the band's frame without a null check.
    placeBackView(m_feedDetailUpComments->frame().maxY() + w * kTopicGapShare);
    finishLayout();
}

void FeedTopicDetailView::setNewsDetailData(const std::shared_ptr<NewsDetailData> &data)
{
    m_newsDetailData = data;
    if (!data)
        return;
    const double w = topicW();
    // On a screen 375 wide the title starts at y = 0.032 * 375 = 12 and x = 0.04 * 375 = 15, which
    // leaves a text width of 345.
    m_origY = kTopicNewsTopShare * w;
    const double x = kTopicGapShare * w;
    const double width = w - 2 * x;
    // The height limit is practically unbounded, so a long title wraps over as many lines as it
    // needs and the rows below start under its measured height.
    const ui::Size title = topicTextBox(data->title, QSizeF(width, std::numeric_limits<double>::max()),
                                        kTopicTitleFontSize);
    m_titleLabel = topicLabel(ui::Rect(x, m_origY, width, title.height), kTopicTitleFontSize);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(data->title);
    addSubview(m_titleLabel);

    m_origY = m_titleLabel->frame().maxY() + kTopicNewsLineGapShare * w;
    m_authorLabel = topicLabel(ui::Rect(x, m_origY, width, kTopicAuthorHeight), kTopicSmallFontSize);
    m_authorLabel->setText(QStringLiteral("作者:%1    %2")
                               .arg(data->author, kxdate::formatterYearDateStrSince1970(
                                                      kxscan::leadingDouble(data->publish_time))));
    addSubview(m_authorLabel);
    const auto first = data->videos.recordAt(0);
    // The source label and download button appear when the article is flagged as having a video
    // and its first video comes from this site. An article flagged as having one but with no
    // record at index 0 gets the plain author line.
    if (data->has_video == kTopicHasVideo && first && first->source_site == kTopicVoredSite) {
        m_voredFromLabel = topicLabel(ui::Rect(x, m_origY, 0, kTopicAuthorHeight), kTopicSmallFontSize);
        m_voredFromLabel->setText(kTopicVoredFrom);
        topicFitWidth(m_voredFromLabel);
        addSubview(m_voredFromLabel);
        const ui::Rect from = m_voredFromLabel->frame();
        // Centred on the fitted label: the button is 20 high, so its top sits 10 above the label's
        // middle. The label's height after fitting need not be 20, hence midY and not the label's
        // y.
        m_voredDownloadButton = new ui::Button(ui::Rect(from.maxX(), from.midY() - kTopicAuthorHeight / 2,
                                                        kTopicVoredButtonWidth, kTopicAuthorHeight));
        m_voredDownloadButton->titleLabel()->setFont(ui::Font::systemFont(kTopicSmallFontSize));
        m_voredDownloadButton->setTitle(kTopicVoredButtonTitle, ui::ControlStateNormal);
        m_voredDownloadButton->addTarget(ui::TouchUpInside, this, [this] { voredAppDownload(); });
        addSubview(m_voredDownloadButton);
        topicPlace(m_authorLabel, m_origY);
        ui::Rect author = m_authorLabel->frame();
        // The author text moves right to make room: it starts 12 after the button's right edge and
        // no longer at the left margin.
        author.origin.x = m_voredDownloadButton->frame().maxX() + kTopicVoredButtonGap;
        m_authorLabel->setFrame(author);
    }
    // Has to run before m_origY is advanced, because fitting also changes the height from which
    // the separator line is placed.
    topicFitWidth(m_authorLabel);
    m_origY = m_authorLabel->frame().maxY() + kTopicNewsLineGapShare * w;
    auto *line = new LineView(ui::Rect(0, m_origY + kTopicLineDrop, w, kTopicLineHeight));
    addSubview(line);
    m_origY = line->frame().maxY();

    // The page, the picture viewer and the delete action all read m_topicDetailData, so the
    // article is converted to that form. This must happen before loadHTMLString, which would
    // otherwise load nothing or the previous content.
    m_topicDetailData = VZFeedListData::createWithDictionary(data->jsonDictionary());
    createWebContent(w, m_origY);
    loadHTMLString();
    m_webViewOriY = m_origY;

    const double pageBottom = m_origY + m_pageHeight;
    if (KXAppEngine::boolForUCMKey(ShareSwitchKey)) {
        m_shareBgView = createShareContentView();
        m_shareBgView->setHidden(true);
        // Made 10 high, the row grows to take its buttons: touches land only
        // inside a view's bounds.
        m_shareBgView->setFrame(ui::Rect(0, pageBottom + kTopicShareRowGapShare * w, frame().width(), ShareRowHeight));
    } else {
        // With the switch off, an empty view 0 high stands in for the row. Later code can then
        // read its frame as usual and tell the two cases apart by testing the height.
        m_shareBgView = new ui::View(ui::Rect(0, pageBottom, frame().width(), 0));
    }
    const double shareBottom = m_shareBgView->frame().y() + (m_shareBgView->frame().height() > 0 ? ShareRowHeight : 0);
    placeBackView(m_shareBgView->frame().height() > 0 ? shareBottom + kTopicGapShare * w : shareBottom);
    addSubview(m_shareBgView);
    finishLayout();
}

// The hidden band at y under the content.
void FeedTopicDetailView::placeBackView(double y)
{
    if (!m_backView)
        m_backView = new ui::View(ui::Rect(0, 0, topicW(), BandHeight));
    topicPlace(m_backView, y);
    m_backView->setHidden(true);
    addSubview(m_backView);
}

// The background down to the band, the theme's colours, and without an
// engine (no page) the height of a page 0 high at once.
void FeedTopicDetailView::finishLayout()
{
    ui::Rect bg = m_bgView->frame();
    // The background begins at y = 0, so the band's y is also the height it needs.
    bg.size.height = m_backView->frame().y();
    m_bgView->setFrame(bg);
    viewSwitchTheme();
#ifndef KX_WITH_WEB
    getWebActualHeight();
#endif
}

// Makes the row with the like and comment counts, each label sized to its text. Missing post data
// leaves the number out but still gives a usable row. The counts go in here as delivered;
// updateCommentsData shortens large ones.
ui::View *FeedTopicDetailView::createFeedDetailView()
{
    const double w = topicW();
    delete m_goodLbl;
    delete m_argumentsLbl;
    auto *row = new ui::View(ui::Rect(0, 0, w, CounterRowHeight));
    row->setBackgroundColor(Qt::transparent);
    const QString good = kTopicGoodFormat.arg(m_topicDetailData ? m_topicDetailData->good_count : QString());
    const ui::Size goodSize = topicTextBox(good, kTopicGoodBox, kTopicCounterFontSize);
    m_goodLbl = topicLabel(ui::Rect(kTopicCounterX, 0, goodSize.width, goodSize.height), kTopicCounterFontSize);
    m_goodLbl->setText(good);
    row->addSubview(m_goodLbl);
    const QString comments =
        kTopicCommentFormat.arg(m_topicDetailData ? m_topicDetailData->comment_count : QString());
    const ui::Size commentSize = topicTextBox(comments, kTopicCommentBox, kTopicCounterFontSize);
    // The second label follows the measured end of the first: if the like text is 30 wide it ends
    // at 12 + 30 = 42, and the comments start at 42 + 15 = 57.
    m_argumentsLbl = topicLabel(
        ui::Rect(m_goodLbl->frame().maxX() + kTopicCounterGap, 0, commentSize.width, commentSize.height),
        kTopicCounterFontSize);
    m_argumentsLbl->setText(comments);
    row->addSubview(m_argumentsLbl);
    kxconfig::setConfigText(m_goodLbl, kTopicCounterKey);
    kxconfig::setConfigText(m_argumentsLbl, kTopicCounterKey);
    return row;
}

void FeedTopicDetailView::updateCommentsData(const std::shared_ptr<VZFeedListData> &data)
{
    // The labels come from createFeedDetailView, which the post layout calls and the news layout
    // doesn't. Without them there is nothing to update, so the call does nothing.
    if (!data || !m_goodLbl || !m_argumentsLbl)
        return;
    m_goodLbl->setText(kTopicGoodFormat.arg(formattedCountStr(data->good_count)));
    m_argumentsLbl->setText(kTopicCommentFormat.arg(formattedCountStr(data->comment_count)));
}

// Shortens counts from ten thousand up, in units of 10000 (W). 9999 stays as it is, 12345 becomes
// 12345 / 10000 = 1.2W, and 990001 becomes 99W+. Text that isn't a whole number comes back
// unchanged, as do small numbers, including any spaces around them.
QString FeedTopicDetailView::formattedCountStr(const QString &count)
{
    bool number = false;
    const qlonglong n = count.trimmed().toLongLong(&number);
    if (!number)
        return count;
    if (n >= kTopicCountCap)
        return QStringLiteral("99W+");
    if (n >= kTopicCountTenThousand)
        return QString::asprintf("%.1fW", double(n) / kTopicCountTenThousand);
    return count;
}

// ---- the page -----------------------------------------------------------------------------

ui::WebView *FeedTopicDetailView::createWebContent(double width, double y)
{
#ifdef KX_WITH_WEB
    if (m_webView) {
        // deleteLater leaves the old page alive until control returns to the event loop. Clearing
        // the delegate first keeps its late load callbacks from being taken for those of the new
        // page.
        m_webView->setDelegate(nullptr);
        m_webView->deleteLater();
    }
    m_pageHeight = kTopicInitialPageHeight;
    m_webView = new ui::WebView(ui::Rect(0, y, width, kTopicInitialPageHeight));
    m_webView->setBackgroundColor(Qt::transparent);
    m_webView->setOpaque(false);
    m_webView->setDelegate(this);
    // Measured in the page itself: the detail screen keeps its floor list,
    // and with it this view, hidden until the first report, and the engine
    // reports no contents size for a page it does not show.
    auto *document = new ui::WebDocumentHeight(m_webView);
    connect(document, &ui::WebDocumentHeight::heightChanged, this, [this](double height) {
        // Changes under half a unit are ignored, which avoids a full relayout over rounding: from
        // 500, a report of 500.3 does nothing, while 501 resizes the page and moves the rows
        // below.
        if (std::abs(height - m_pageHeight) < 0.5)
            return;
        m_pageHeight = height;
        ui::Rect frame = m_webView->frame();
        frame.size.height = height;
        m_webView->setFrame(frame);
        // The page's frame and m_pageHeight are already updated here, so the rows are placed
        // against the same bottom edge that the page now has.
        getWebActualHeight();
    });
    addSubview(m_webView);
    return m_webView;
#else
    Q_UNUSED(width);
    Q_UNUSED(y);
    // Without a web engine no height report will arrive. The page counts as 0 high, and
    // finishLayout calls getWebActualHeight directly.
    m_pageHeight = 0;
    return nullptr;
#endif
}

void FeedTopicDetailView::loadHTMLString()
{
#ifdef KX_WITH_WEB
    if (m_webView && m_topicDetailData)
        m_webView->loadHTMLString(m_topicDetailData->content, QUrl());
#endif
}

void FeedTopicDetailView::runScript(const QString &script)
{
    // Recorded before the engine is involved, so the list shows what was requested even when there
    // is no page to run it.
    m_sentScripts << script;
#ifdef KX_WITH_WEB
    if (m_webView)
        m_webView->evaluateJavaScript(script, [](const QVariant &, const std::optional<fnd::Error> &) {});
#endif
}

void FeedTopicDetailView::switchWebTheme()
{
#ifdef KX_WITH_WEB
    // A page still loading is skipped, as its script functions may not exist yet. Nothing is lost,
    // because webViewDidFinishLoad sends the current theme once loading ends.
    if (!m_webView || m_webView->isLoading())
        return;
    const auto theme = KXAppEngine::themeManager();
    // Without a theme manager the page gets the day colours.
    const bool night = theme && theme->themeType() == kTopicNightTheme;
    // The call carries the background colour first and the text colour second. The # is added
    // here, so the colour strings are expected without one.
    runScript(QStringLiteral("%1('#%2','#%3');")
                  .arg(night ? QStringLiteral("nightModel") : QStringLiteral("dayModel"),
                       KXAppEngine::stringForColorKey(kTopicBackgroundKey),
                       KXAppEngine::stringForColorKey(kTopicPageTextKey)));
#endif
}

void FeedTopicDetailView::switchWebNet()
{
#ifdef KX_WITH_WEB
    if (!m_webView || m_webView->isLoading())
        return;
    runScript(KXAppEngine::isSaveNetworkModel() ? QStringLiteral("isSaveModel(1);") : QStringLiteral("isSaveModel(0);"));
#endif
}

// Theme and network changes are dropped while the page loads, so both current states are sent now.
// Without this the page would keep its built-in look until the next change.
void FeedTopicDetailView::webViewDidFinishLoad(ui::WebView *)
{
    resetDownloadState();
    switchWebTheme();
    switchWebNet();
}

// Lays out everything below the page from its current height and then reveals it. With W = 375, a
// page top of 60 and a height of 500, the page ends at 560; the counter row goes to 560 + 15 =
// 575, and a share row to about 585. It runs again for every accepted height change, so it
// computes from m_webViewOriY and doesn't add to earlier positions.
void FeedTopicDetailView::getWebActualHeight()
{
    const double w = topicW();
    const double pageBottom = m_webViewOriY + m_pageHeight;
    if (m_shareBgView) {
        m_shareBgView->setHidden(false);
        topicPlace(m_shareBgView,
                   KXAppEngine::boolForUCMKey(ShareSwitchKey) ? pageBottom + kTopicShareRowGapShare * w : pageBottom);
    }
    topicPlace(m_feedDetailUpComments, pageBottom + kTopicGapShare * w);
    if (m_backView) {
        // The band follows the lowest row present. The post layout has the counter row; the news
        // layout always has a share view, possibly 0 high, and that one takes precedence.
        double above = m_feedDetailUpComments ? m_feedDetailUpComments->frame().maxY() : pageBottom;
        if (m_shareBgView)
            above = m_shareBgView->frame().y() + (m_shareBgView->frame().height() > 0 ? ShareRowHeight : 0);
        topicPlace(m_backView, above + kTopicGapShare * w);
        ui::Rect bg = m_bgView->frame();
        bg.size.height = m_backView->frame().y();
        m_bgView->setFrame(bg);
    }
    auto *reset = dynamic_cast<TopicViewResetContent *>(m_topicDelegate);
    // Without a delegate that implements TopicViewResetContent the positions are updated, but the
    // header, counters and band stay hidden.
    if (!reset || !m_backView)
        return;
    if (m_feedDetailUpComments && !m_newsDetailData)
        m_feedDetailUpComments->setHidden(false);
    // The band is the last element, so its lower edge is the total height of the content. The
    // delegate learns it before the band and the header become visible.
    reset->resetTopicContentView(this, m_backView->frame().maxY());
    m_backView->setHidden(false);
    if (m_headerView)
        m_headerView->setHidden(false);
}

// ---- theme ------------------------------------------------------------------------------

void FeedTopicDetailView::viewSwitchTheme()
{
    switchWebTheme();
    kxconfig::setConfigBackground(this, kTopicBackgroundKey);
    if (m_backView)
        kxconfig::setConfigBackground(m_backView, kTopicBandKey);
    if (m_titleLabel)
        kxconfig::setConfigText(m_titleLabel, kTopicTitleKey);
    if (m_authorLabel)
        kxconfig::setConfigText(m_authorLabel, kTopicAuthorKey);
    if (m_voredFromLabel)
        kxconfig::setConfigText(m_voredFromLabel, kTopicAuthorKey);
    if (m_voredDownloadButton)
        kxconfig::setConfigNText(m_voredDownloadButton, kTopicVoredButtonKey);
    if (m_goodLbl)
        kxconfig::setConfigText(m_goodLbl, kTopicCounterKey);
    if (m_argumentsLbl)
        kxconfig::setConfigText(m_argumentsLbl, kTopicCounterKey);
    for (ui::Label *caption : std::as_const(m_shareLabels))
        kxconfig::setConfigText(caption, kTopicCounterKey);
}

// ---- deleting -----------------------------------------------------------------------------

void FeedTopicDetailView::deleteThisSubject()
{
    KXAlertView *alert = KXAlertView::alertTitle(DeleteQuestion, QString());
    alert->addButton(kTopicCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<FeedTopicDetailView> self(this);
    // The post is captured when the question is asked, so confirming deletes the one the user was
    // asked about even if the view has been given other data since.
    const std::shared_ptr<VZFeedListData> post = m_topicDetailData;
    alert->addButton(kTopicConfirm, [self, post](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!post)
            return;
        analytics::AnalyticsClient::shared().event(kTopicDeleteEvent);
        ui::Toast::show(kTopicSubmitting);
        // The screen is looked up on confirmation and held weakly, because the reply arrives
        // later. If the user has left by then, the toast and the notification still go out and the
        // pop is skipped.
        const QPointer<ui::ViewController> host(self ? self->parentVC() : nullptr);
        KXRequestManagerTemp::topicDeleteWithID(
            post->id,
            [post, host](const KXResponse &, int) {
                ui::Toast::showSuccess(DeletedText);
                fnd::NotificationCenter::defaultCenter().post(DeletedNotification, QVariant::fromValue(post));
                if (host && host->navigationController())
                    host->navigationController()->popViewControllerAnimated(true);
            },
            [](const fnd::Error &error, int) {
                // Only the server's own refusal carries a text for the user.
                const QString message = error.domain() == KXHTTPError::BussinessErrorDomain
                                            ? error.localizedDescription()
                                            : QString();
                // A refusal with an empty text falls back to the general network message too, so
                // the toast is never blank for want of a server text.
                ui::Toast::showError(message.isEmpty() ? NetworkErrorText : message);
            });
    });
    alert->show();
}

// ---- pictures ---------------------------------------------------------------------------

void FeedTopicDetailView::showImage(const QVariantMap &paramDic)
{
    if (!m_topicDetailData || m_topicDetailData->image_urls.isEmpty())
        return;
    QStringList list;
    // The first entry decides for the whole list: if image_urls holds plain text its entries are
    // the addresses, otherwise they are taken from newimage_urls.
    if (m_topicDetailData->image_urls.at(0).isText()) {
        for (qsizetype i = 0; i < m_topicDetailData->image_urls.size(); ++i)
            list << m_topicDetailData->image_urls.at(i).text();
    } else {
        for (qsizetype i = 0; i < m_topicDetailData->newimage_urls.size(); ++i)
            list << m_topicDetailData->newimage_urls.at(i).text();
    }
    if (list.isEmpty())
        return;
    const qsizetype found = list.indexOf(paramDic.value(QStringLiteral("url")).toString());
    // An address that isn't in the list opens the first picture.
    setImages(list, found < 0 ? 0 : int(found));
}

void FeedTopicDetailView::setImages(const QStringList &images, int initialIndex)
{
    // Also rejects an empty list, since index 0 is then already past the end. A rejected call
    // leaves the previous m_imagesArray in place.
    if (initialIndex < 0 || initialIndex >= images.size())
        return;
    // Stored before the viewer is created, because the viewer gets its picture count and addresses
    // from this view through the datasource methods below.
    m_imagesArray = images;
    auto *viewer = new ZKFacebookImageViewer();
    viewer->setInitialIndex(initialIndex);
    viewer->setImageDatasource(this);
    viewer->setImageURL(kxwebimage::urlWithString(images.at(initialIndex)));
    viewer->presentFromRootViewController();
    // A viewer that got no parent was not presented and has no owner, so it is deleted here.
    if (!viewer->parentViewController())
        delete viewer;
}

int FeedTopicDetailView::numberImagesForImageViewer(ZKFacebookImageViewer &) { return int(m_imagesArray.size()); }

// An index outside the list gives an empty URL, which imageDefaultAtIndex then passes on when it
// asks for a placeholder.
QUrl FeedTopicDetailView::imageURLAtIndex(int index, ZKFacebookImageViewer &)
{
    if (index < 0 || index >= m_imagesArray.size())
        return QUrl();
    return kxwebimage::urlWithString(m_imagesArray.at(index));
}

ui::Image FeedTopicDetailView::imageDefaultAtIndex(int index, ZKFacebookImageViewer &viewer)
{
    return KXCommentPictures::placeholderFor(imageURLAtIndex(index, viewer));
}

// ---- the news layout's share row -------------------------------------------------------------

ui::View *FeedTopicDetailView::createShareContentView()
{
    const double w = topicW();
    const double side = kTopicShareSideShare * w;
    // Three buttons leave four equal gaps, two of them at the edges. At a width of 375 a button is
    // about 50 wide and a gap about 56.3, so the middle button starts near 162.5 and is centred at
    // 187.5.
    const double gap = (frame().width() - 3 * side) / 4;
    auto *row = new ui::View(ui::Rect(0, 0, frame().width(), BandHeight));
    row->setBackgroundColor(Qt::transparent);
    // viewSwitchTheme walks this list, so captions of an earlier row must not stay in it.
    m_shareLabels.clear();
    for (int tag = 0; tag < 3; ++tag) {
        const TopicShareButton &item = kTopicShareButtons[tag];
        auto *button = new ui::Button(ui::Rect(tag * side + (tag + 1) * gap, 0, side, side));
        button->setTag(tag);
        button->setImage(ui::imageNamed(QString::fromUtf8(item.image)), ui::ControlStateNormal);
        button->setImage(ui::imageNamed(QString::fromUtf8(item.pressed)), ui::ControlStateHighlighted);
        button->addTarget(ui::TouchUpInside, this, [this, tag] { shareWithTag(tag); });
        row->addSubview(button);
        ui::Label *caption = topicLabel(ui::Rect(), kTopicShareFontSize);
        caption->setTextAlignment(ui::TextAlignment::Center);
        caption->setText(QString::fromUtf8(item.caption));
        topicFitWidth(caption);
        ui::Rect frame = caption->frame();
        // The caption is centred under its button and may be wider than it, which is why its width
        // is fitted before the origin is computed.
        frame.origin = ui::Point(button->frame().midX() - frame.width() / 2,
                                 button->frame().maxY() + kTopicNewsLineGapShare * w);
        caption->setFrame(frame);
        kxconfig::setConfigText(caption, kTopicCounterKey);
        row->addSubview(caption);
        m_shareLabels << caption;
    }
    return row;
}

// Opens the share sheet for a button: 0 and 1 go straight to one channel, 2 offers the full
// choice. Another tag still sends the analytics event but opens nothing.
void FeedTopicDetailView::shareWithTag(int tag)
{
    analytics::AnalyticsClient::shared().event(kTopicShareEvent);
    const QPointer<FeedTopicDetailView> self(this);
    // The sheet uses this to run scripts in the page. It holds the view weakly, since the sheet
    // may outlive it, and when there is no page it answers with an empty string so that the sheet
    // isn't left waiting.
    const ShareSheet::RunJsString runner = [self](const QString &script, ShareSheet *, ShareSheet::ScriptAnswer answer) {
#ifdef KX_WITH_WEB
        if (self && self->m_webView) {
            self->m_webView->evaluateJavaScript(script, [answer](const QVariant &result, const std::optional<fnd::Error> &) {
                if (answer)
                    answer(result.toString());
            });
            // The answer comes from the script's callback in this case; falling through would
            // answer a second time with an empty string.
            return;
        }
#else
        Q_UNUSED(script);
#endif
        if (answer)
            answer(QString());
    };
    ShareSheet *sheet = nullptr;
    if (tag == 2)
        sheet = ShareSheet::showShareSheetWithTitle(QString(), QString(), QVariant(), QString(), runner);
    else if (tag == 1)
        sheet = ShareSheet::shareSheetShareChannel(kTopicMomentsChannel, runner);
    else if (tag == 0)
        sheet = ShareSheet::shareSheetShareChannel(kTopicWeiboChannel, runner);
    if (sheet)
        sheet->setStartBlock([] {
            KXRequestManagerTask::itemshareByType(kTopicShareTask, {}, {});
        });
}
