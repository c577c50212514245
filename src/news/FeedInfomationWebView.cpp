/*
 * Shows a news article as one scrolling view: a native header in the top inset, the web page at
 * its document's full height, and a native footer in the bottom inset with the share row, the
 * recommendations and the hot comments. Setters, theme changes, new page heights and new table
 * content sizes only mark the view for layout; the layout pass then computes the frames in
 * placeSections. Taps and page navigations go out through feedDelegate, page load events through
 * webDelegate. The page scripts for theme and traffic mode are dropped while a page loads, so they
 * have to be sent again after the load. Built without the web engine, the page functions do
 * nothing and the native sections are laid out as usual.
 */
#include "news/FeedInfomationWebView.h"

#include "news/FeedInfomationWebViewDelegate.h"
#include "news/model/NewsDetailData.h"
#include "news/model/NewsDetailDataVideos.h"

#include "account/ShareSheet.h"
#include "comment/FeedTopicCommendCell.h"
#include "community/TopicRecommendCell.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "wallet/KXRequestManager+Task.h"
#include "core/KXLineView.h"

#include "foundation/Log.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#ifdef KX_WITH_WEB
#include "web/WebDocumentHeight.h"
#include "web/WebRequest.h"
#include "web/WebView.h"
#include "web/WebViewDelegate.h"
#endif

#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <any>
#include <cmath>

namespace {

// Header
constexpr double kArticleHeaderMargin = 15;
constexpr double kArticleLineHeight = 20; // the title and the author line each
constexpr double kArticleTitleFont = 16;
constexpr double kArticleAuthorFont = 12;
constexpr double kArticleSourceGap = 15;  // between "爱拍原创" and the author line
// Filled in by setNewsDetailData: %1 is the author and %2 the formatted publish time.
const QString kArticleAuthorFormat = QStringLiteral("作者:%1    %2");
const QString kArticleSourceText = QStringLiteral("来自:");
const QString kArticleSourceButtonTitle = QStringLiteral("爱拍原创");
const QString kArticleSourceSite = QStringLiteral("爱拍");

// Share row
constexpr double kArticleShareMargin = 20;
constexpr double kArticleShareButtonHeight = 75;
constexpr double kArticleShareCaptionHeight = 20;
constexpr double kArticleShareCaptionFont = 15;
const QString kArticleWeboCaption = QStringLiteral("分享到微博");
const QString kArticleWeixinCaption = QStringLiteral("分享到朋友圈");
const QString kArticleMoreCaption = QStringLiteral("分享更多");
const QString kArticleShareSwitchKey = QStringLiteral("f_verify_thirdShare");
const QString kArticleShareReportType = QStringLiteral("info");
// The time limit askPage hands to the web view for a script whose answer the share sheet waits
// for.
constexpr int kArticlePageRunnerTimeoutMs = 3000;

// Tables
constexpr double kArticleTableHeaderHeight = 49;
constexpr double kArticleTableHeaderFont = 16;
constexpr double kArticleRecommendLabelGap = 15;
constexpr double kArticleMoreCommentsHeight = 40;
constexpr double kArticleMoreCommentsFont = 15;
const QString kArticleRecommendTitle = QStringLiteral("热门推荐");
const QString kArticleHotCommentTitle = QStringLiteral("最热评论");
const QString kArticleMoreCommentsTitle = QStringLiteral("查看更多评论");
const QString kArticleRecommendCellId = QStringLiteral("recommendCell");
const QString kArticleCommentCellId = QStringLiteral("commentCell");

// Page scripts
const QString kArticleNightScript = QStringLiteral("nightModel('#%1');");
// The '#' belongs to the script, so the colour text put in for %1 lands directly behind it.
const QString kArticleDayScript = QStringLiteral("dayModel('#%1');");
const QString kArticleSaveOnScript = QStringLiteral("isSaveModel(1);");
const QString kArticleSaveOffScript = QStringLiteral("isSaveModel(0);");
constexpr int kArticleNightTheme = 1;

// Colour keys and pictures
const QString kArticleB2 = QStringLiteral("B2");
const QString kArticleT1 = QStringLiteral("T1");
const QString kArticleT2 = QStringLiteral("T2");
const QString kArticleT3 = QStringLiteral("T3");
const QString kArticleT4 = QStringLiteral("T4");
const QString kArticleT5 = QStringLiteral("T5");
const QString kArticleT6 = QStringLiteral("T6");
const QString kArticleWeboImage = QStringLiteral("share_新浪微博");
const QString kArticleWeboPressImage = QStringLiteral("share_新浪微博-press");
const QString kArticleWeixinImage = QStringLiteral("share_朋友圈");
const QString kArticleWeixinPressImage = QStringLiteral("share_朋友圈-press");
const QString kArticleMoreImage = QStringLiteral("share_更多");
const QString kArticleMorePressImage = QStringLiteral("share_更多press");
const QString kArticleRecommendIcon = QStringLiteral("动态_热门动态");
const QString kArticleHotCommentBadge = QStringLiteral("资讯_最热评论");

// The system configuration key of the store address "爱拍原创" opens.
const QString kArticleStoreURLKey = QStringLiteral("AIPAI_STORE_URL");

// The label has no parent yet; the caller adds it to a view and sets its text and colour.
ui::Label *articleLabel(double fontSize)
{
    auto *label = new ui::Label();
    label->setBackgroundColor(Qt::transparent);
    label->setFont(ui::Font::systemFont(fontSize));
    return label;
}

// Measured with practically no limit, so the text does not wrap, and rounded up so that the last
// glyph is not cut: a text 60.2 wide gets 61.
double articleTextWidth(ui::View *view)
{
    return std::ceil(view->sizeThatFits(ui::Size(1e6, 1e6)).width);
}

// The height without wrapping, rounded up in the same way: 17.4 becomes 18.
double articleTextHeight(ui::View *view)
{
    return std::ceil(view->sizeThatFits(ui::Size(1e6, 1e6)).height);
}

} // namespace

#ifdef KX_WITH_WEB
// The article web view's delegate: the web delegate hears every load event,
// and the screen decides the page's navigations (bridge calls, older page
// calls, links) through feedDelegate.
class FeedInfomationWebView::Navigation : public ui::WebViewDelegate {
public:
    // A plain pointer is enough: the owner holds this relay in m_navigation and takes it off the
    // web view in its destructor.
    explicit Navigation(FeedInfomationWebView *owner) : m_owner(owner) {}

    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView, const ui::WebRequest &request,
                                                         ui::WebNavigationType type) override
    {
        // The web delegate is asked first and can refuse. After a refusal the screen does not hear
        // of the navigation, so a bridge call in that request is not carried out either.
        if (ui::WebViewDelegate *outer = m_owner->webDelegate()) {
            if (!outer->webViewShouldStartLoadWithRequestNavigationType(webView, request, type))
                return false;
        }
        FeedInfomationWebViewDelegate *screen = m_owner->feedDelegate();
        // Without a screen attached nothing handles page calls, and the navigation simply loads.
        return !screen || screen->articleViewShouldStartLoad(m_owner, webView, request, type);
    }
    void webViewDidStartLoad(ui::WebView *webView) override
    {
        // The delegate is optional and looked up at each event, so setting or clearing it during a
        // load takes effect from the next event on.
        if (ui::WebViewDelegate *outer = m_owner->webDelegate())
            outer->webViewDidStartLoad(webView);
    }
    void webViewDidFinishLoad(ui::WebView *webView) override
    {
        if (ui::WebViewDelegate *outer = m_owner->webDelegate())
            outer->webViewDidFinishLoad(webView);
    }
    void webViewDidFailLoadWithError(ui::WebView *webView, const fnd::Error &error) override
    {
        // The failure is only passed on; this view keeps its last page height and sections as they
        // are.
        if (ui::WebViewDelegate *outer = m_owner->webDelegate())
            outer->webViewDidFailLoadWithError(webView, error);
    }

private:
    FeedInfomationWebView *m_owner;
};
#else
// Without the web engine there is no page to relay.
class FeedInfomationWebView::Navigation {};
#endif

FeedInfomationWebView::FeedInfomationWebView(const ui::Rect &frame)
    : ui::ScrollView(frame)
{
    build();
}

FeedInfomationWebView::~FeedInfomationWebView()
{
#ifdef KX_WITH_WEB
    // The web view may outlive this view for a moment (it is a child): it
    // must not ask a relay that is gone.
    if (m_webView)
        m_webView->setDelegate(nullptr);
#endif
    // The tables ask their data source while they go; they go first.
    if (m_recommendTableView) {
        m_recommendTableView->setDataSource(nullptr);
        m_recommendTableView->setDelegate(nullptr);
    }
    if (m_hotCommentTableView) {
        m_hotCommentTableView->setDataSource(nullptr);
        m_hotCommentTableView->setDelegate(nullptr);
    }
    // Undoes the registration made in build, so that a theme switch does not call a destroyed
    // view. The manager can be null, here as in build.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

QString FeedInfomationWebView::voredStoreURLKey()
{
    // The key lives in this file's unnamed namespace; this gives other code the same key that
    // openStore reads.
    return kArticleStoreURLKey;
}

// --- Build ------------------------------------------------------------------------------------

void FeedInfomationWebView::build()
{
    setBackgroundColor(Qt::transparent);
    setShowsHorizontalScrollIndicator(false);
    setAlwaysBounceVertical(true);

#ifdef KX_WITH_WEB
    // Without the web engine the page is left out: the header and the footer
    // meet, and the screen's own sections work as with a page.
    if (!m_webView) {
        // The height of 1 is a start value. The document's height arrives through heightChanged,
        // and placeSections sets the frame from it, with 1 as the least.
        m_webView = new ui::WebView(ui::Rect(0, 0, bounds().width(), 1));
        m_webView->setOpaque(false);
        m_webView->setBackgroundColor(Qt::transparent);
        m_webView->setScalesPageToFit(true);
        // The page scrolls with its native sections, in this view.
        m_webView->setScrollEnabled(false);
        // The relay has to exist before it is set as the delegate, and it has to stay alive as
        // long as the web view can call it.
        m_navigation = std::make_unique<Navigation>(this);
        m_webView->setDelegate(m_navigation.get());
        addSubview(m_webView);
        auto *document = new ui::WebDocumentHeight(m_webView);
        // Passing this view as the context object makes Qt drop the connection when the view is
        // destroyed, so the captured pointer is not used afterwards.
        connect(document, &ui::WebDocumentHeight::heightChanged, this, [this](double height) {
            // The height is only stored here. The page frame, the footer's position and the
            // content size all depend on it and move together in the next placement.
            m_pageHeight = height;
            fnd::log::debug(QStringLiteral("scrollView--->contentSize:{%1, %2}")
                                .arg(bounds().width())
                                .arg(height));
            needsPlacement();
        });
    }
#endif
    if (!m_headerView)
        buildHeader();
    if (!m_footerView)
        buildFooter();

    // The tables exist only once buildFooter has run, so these connections must come after it. A
    // table's frame takes its height from its content size, so every change of that size moves
    // whatever lies below.
    connect(m_recommendTableView, &ui::ScrollView::contentSizeChanged, this, [this](ui::Size size) {
        fnd::log::debug(QStringLiteral("recommendTableView--->contentSize:{%1, %2}").arg(size.width).arg(size.height));
        needsPlacement();
    });
    connect(m_hotCommentTableView, &ui::ScrollView::contentSizeChanged, this, [this](ui::Size size) {
        fnd::log::debug(QStringLiteral("hotCommentTableView--->contentSize:{%1, %2}").arg(size.width).arg(size.height));
        needsPlacement();
    });
    // Moving between networks can change the saving mode, which the page is then told by script.
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [this] { switchWebNet(); });

    // Colours and pictures are set on the header, the share row and both tables, so this has to
    // follow buildHeader and buildFooter.
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);

    // Placed at once instead of in the next layout pass, because this sets the top inset. The
    // offset below then starts the view scrolled up by the header's height, with the header in
    // sight.
    placeSections();
    setContentOffset(ui::Point(0, -HeaderHeight));
}

void FeedInfomationWebView::buildHeader()
{
    m_headerView = new ui::View();
    addSubview(m_headerView);

    m_titleLabel = articleLabel(kArticleTitleFont);
    m_titleLabel->setNumberOfLines(0);
    m_headerView->addSubview(m_titleLabel);

    m_authorLabel = articleLabel(kArticleAuthorFont);
    m_authorLabel->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    m_headerView->addSubview(m_authorLabel);

    m_headerLine = KXLineView::l1_lineViewForView(m_headerView);

    // The source line belongs to the article view, over the header.
    m_voredLabel = articleLabel(kArticleAuthorFont);
    m_voredLabel->setText(kArticleSourceText);
    // Invisible until fillSourceLine finds a matching video; the label and the button are shown
    // and hidden together.
    m_voredLabel->setAlpha(0);
    addSubview(m_voredLabel);

    m_voredButton = new ui::Button(ui::Button::Type::Custom);
    m_voredButton->setTitle(kArticleSourceButtonTitle, ui::ControlStateNormal);
    m_voredButton->titleLabel()->setFont(ui::Font::systemFont(kArticleAuthorFont));
    m_voredButton->setAlpha(0);
    m_voredButton->addTarget(ui::TouchUpInside, this, [this] { openStore(); });
    addSubview(m_voredButton);
}

void FeedInfomationWebView::buildFooter()
{
    // The footer view comes first because the three builders add their views to it. Their order
    // here does not decide the positions; placeSections does.
    m_footerView = new ui::View();
    addSubview(m_footerView);
    buildShareRow();
    buildRecommendTable();
    buildHotCommentTable();
}

void FeedInfomationWebView::buildShareRow()
{
    m_shareView = new ui::View();
    m_footerView->addSubview(m_shareView);
    // Keeps the lowest 20 of the button's 75 free for the caption, which leaves 55 for the
    // picture.
    const ui::EdgeInsets captionStrip(0, 0, kArticleShareCaptionHeight, 0);
    // Makes one picture button with its caption and writes the label into the member passed by
    // reference. The caption is a sibling added after the button, so it is drawn over the button's
    // lower strip.
    auto makeButton = [&](const QString &caption, ui::Label *&label) {
        auto *button = new ui::Button(ui::Button::Type::Custom);
        button->setContentEdgeInsets(captionStrip);
        m_shareView->addSubview(button);
        label = articleLabel(kArticleShareCaptionFont);
        label->setText(caption);
        label->setTextAlignment(ui::TextAlignment::Center);
        m_shareView->addSubview(label);
        return button;
    };
    m_weboButton = makeButton(kArticleWeboCaption, m_weboLabel);
    m_weixinButton = makeButton(kArticleWeixinCaption, m_weixinLabel);
    m_moreButton = makeButton(kArticleMoreCaption, m_moreLabel);
    m_weboButton->addTarget(ui::TouchUpInside, this, [this] { share(ShareSheet::SinaWeiboChannel); });
    m_weixinButton->addTarget(ui::TouchUpInside, this,
                              [this] { share(ShareSheet::WeChatMomentsChannel); });
    // An empty channel means no fixed target: share then opens the general sheet instead of going
    // straight to one channel.
    m_moreButton->addTarget(ui::TouchUpInside, this, [this] { share(QString()); });
}

void FeedInfomationWebView::buildRecommendTable()
{
    // The table has no frame yet, so the header takes the screen's width. The icon and the title
    // inside it get their frames later, in placeTableHeaders.
    const double width = ui::Screen::bounds().width();
    m_recommendTableView = new ui::TableView();
    // The table is shown at its full content height and scrolls along with the article; scrolling
    // of its own would compete with the outer view for the same drag.
    m_recommendTableView->setScrollEnabled(false);
    m_recommendTableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_recommendTableView->setDataSource(this);
    m_recommendTableView->setDelegate(this);

    m_recommendHeader = new ui::View(ui::Rect(0, 0, width, kArticleTableHeaderHeight));
    m_recommendHeader->setBackgroundColor(Qt::transparent);
    KXLineView::l1_lineViewForView(m_recommendHeader);
    m_recommendHeaderIcon = new ui::ImageView();
    m_recommendHeaderIcon->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_recommendHeader->addSubview(m_recommendHeaderIcon);
    m_recommendHeaderLabel = articleLabel(kArticleTableHeaderFont);
    m_recommendHeaderLabel->setText(kArticleRecommendTitle);
    m_recommendHeader->addSubview(m_recommendHeaderLabel);
    m_recommendTableView->setTableHeaderView(m_recommendHeader);
    m_footerView->addSubview(m_recommendTableView);
}

void FeedInfomationWebView::buildHotCommentTable()
{
    const double width = ui::Screen::bounds().width();
    m_hotCommentTableView = new ui::TableView();
    m_hotCommentTableView->setBackgroundColor(Qt::transparent);
    m_hotCommentTableView->setScrollEnabled(false);
    m_hotCommentTableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_hotCommentTableView->setDataSource(this);
    m_hotCommentTableView->setDelegate(this);

    auto *header = new ui::View(ui::Rect(0, 0, width, kArticleTableHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    m_hotCommentHeaderButton = new ui::Button(ui::Button::Type::Custom);
    m_hotCommentHeaderButton->setBackgroundColor(Qt::transparent);
    // A button is used only to draw a title over the badge picture; it must not take touches.
    m_hotCommentHeaderButton->setUserInteractionEnabled(false);
    m_hotCommentHeaderButton->setTitle(kArticleHotCommentTitle, ui::ControlStateNormal);
    m_hotCommentHeaderButton->titleLabel()->setFont(ui::Font::systemFont(kArticleTableHeaderFont));
    header->addSubview(m_hotCommentHeaderButton);
    m_hotCommentTableView->setTableHeaderView(header);

    m_hotCommentFooterButton = new ui::Button(ui::Rect(0, 0, width, kArticleMoreCommentsHeight));
    m_hotCommentFooterButton->setBackgroundColor(Qt::transparent);
    m_hotCommentFooterButton->setTitle(kArticleMoreCommentsTitle, ui::ControlStateNormal);
    m_hotCommentFooterButton->titleLabel()->setFont(ui::Font::systemFont(kArticleMoreCommentsFont));
    m_hotCommentFooterButton->addTarget(ui::TouchUpInside, this, [this] {
        // The cast finds out at the tap whether the screen also offers this extra interface. With
        // no delegate, or one without the interface, the result is null and the tap does nothing.
        if (auto *d = dynamic_cast<FeedInfomationWebViewDidSelectedMoreHotComment *>(feedDelegate()))
            d->webViewDidSelectedMoreHotComment(this);
    });
    // As the table's own footer the link counts towards its content size and disappears with the
    // table while there are no hot comments.
    m_hotCommentTableView->setTableFooterView(m_hotCommentFooterButton);
    m_footerView->addSubview(m_hotCommentTableView);
}

// --- The page ---------------------------------------------------------------------------------

ui::WebViewDelegate *FeedInfomationWebView::webDelegate() const
{
    return m_webDelegate.get();
}

void FeedInfomationWebView::setWebDelegate(ui::WebViewDelegate *delegate)
{
#ifdef KX_WITH_WEB
    m_webDelegate.set(delegate);
#else
    Q_UNUSED(delegate); // no page, so no load events to pass on
#endif
}

#ifdef KX_WITH_WEB
// The stored page height is not reset here: the sections keep their places until the new document
// reports its height.
void FeedInfomationWebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    m_webView->loadHTMLString(html, baseURL);
}

bool FeedInfomationWebView::isLoading() const
{
    return m_webView->isLoading();
}

void FeedInfomationWebView::evaluate(const QString &script)
{
    // Neither the result nor an error is looked at, so a page that lacks the called function stays
    // as it was and nobody is told.
    m_webView->evaluateJavaScript(script, [](const QVariant &, const std::optional<fnd::Error> &) {});
}

// Runs a script whose result is wanted as text. An error is turned into an empty string, so the
// caller gets an answer in that case too but cannot tell it from a page that returned nothing.
void FeedInfomationWebView::askPage(const QString &script, const std::function<void(const QString &)> &answer)
{
    m_webView->evaluateJavaScript(script, kArticlePageRunnerTimeoutMs,
                                  [answer](const QVariant &result, const std::optional<fnd::Error> &error) {
                                      answer(error ? QString() : result.toString());
                                  });
}
#else
void FeedInfomationWebView::loadHTMLString(const QString &, const QUrl &) {}

bool FeedInfomationWebView::isLoading() const { return false; }

void FeedInfomationWebView::evaluate(const QString &) {}

// No page to answer: the share sheet gets nothing and shares without its data.
void FeedInfomationWebView::askPage(const QString &, const std::function<void(const QString &)> &answer)
{
    answer(QString());
}
#endif

void FeedInfomationWebView::switchWebTheme()
{
    // A call during a load is dropped, not kept for later. The screen has to call this again when
    // the load ends, or the page stays in its default look.
    if (isLoading())
        return;
    const auto theme = KXAppEngine::themeManager();
    // Without a theme manager the day look is used.
    const bool night = theme && theme->themeType() == kArticleNightTheme;
    const QString color = KXAppEngine::stringForColorKey(kArticleB2);
    // With a colour text of FFFFFF, for example, the day script becomes dayModel('#FFFFFF');
    evaluate((night ? kArticleNightScript : kArticleDayScript).arg(color));
}

void FeedInfomationWebView::switchWebNet()
{
    // Dropped during a load like the theme, so the screen has to send it again once the page is
    // there.
    if (isLoading())
        return;
    evaluate(KXAppEngine::isSaveNetworkModel() ? kArticleSaveOnScript : kArticleSaveOffScript);
}

// --- Data -------------------------------------------------------------------------------------

void FeedInfomationWebView::setNewsDetailData(const std::shared_ptr<NewsDetailData> &data)
{
    // Null data is allowed: the title becomes empty and the author line keeps only its fixed
    // prefix. Only the native header is filled here; the page's HTML comes separately through
    // loadHTMLString.
    m_newsDetailData = data;
    const QString title = data ? data->title : QString();
    const QString author = data ? data->author : QString();
    // The publish time is a number of seconds since 1970, converted from the record's value before
    // it is formatted.
    const QString time = data ? kxdate::formatterYearDateStrSince1970(data->publish_time.toDouble()) : QString();
    m_titleLabel->setText(title);
    // Both values go in with one call, which replaces the markers in a single pass. With two
    // chained calls, an author name containing "%2" would be taken for the time's place.
    m_authorLabel->setText(kArticleAuthorFormat.arg(author, time));
    fillSourceLine();
}

void FeedInfomationWebView::fillSourceLine()
{
    bool shown = false;
    // Read by QVariant's rules: if the flag is text, then empty, "0" and "false" mean no video,
    // and other text means there is one.
    if (m_newsDetailData && QVariant(m_newsDetailData->has_video).toBool()) {
        // Only the first video decides. An empty list gives no record, and the source line stays
        // hidden.
        if (const auto first = m_newsDetailData->videos.recordAt(0))
            shown = first->source_site == kArticleSourceSite;
    }
    // Kept for placeSections, which starts the author line behind the source button while this is
    // set and at the left margin otherwise.
    m_sourceLineShown = shown;
    m_voredLabel->setAlpha(shown ? 1 : 0);
    m_voredButton->setAlpha(shown ? 1 : 0);
    needsPlacement();
}

void FeedInfomationWebView::setRecommendArray(const KXArrayOf<NewsRecommendData> &array)
{
    // The array must be stored before the reload, because the table asks this view for its rows
    // and cells while it reloads.
    m_recommendArray = array;
    m_recommendTableView->reloadData();
    // Asked for explicitly: whether the section is visible, and what lies below it, depends on the
    // array being empty and not only on the table's content size.
    needsPlacement();
}

void FeedInfomationWebView::setHotCommentArray(const KXArrayOf<NewsHotCommentModelData> &array)
{
    // Stored before the reload as well: the row heights are computed from these records, so an old
    // array would give wrong heights.
    m_hotCommentArray = array;
    m_hotCommentTableView->reloadData();
    needsPlacement();
}

FeedInfomationWebViewDelegate *FeedInfomationWebView::feedDelegate() const
{
    return m_feedDelegate.get();
}

// Comment cells are handed the delegate when they are filled in cellForRow. Cells already on show
// keep the earlier one until the table fills them again, so set it before the hot comments.
void FeedInfomationWebView::setFeedDelegate(FeedInfomationWebViewDelegate *delegate)
{
    m_feedDelegate.set(delegate);
}

// --- Taps -------------------------------------------------------------------------------------

void FeedInfomationWebView::openStore()
{
    // The address comes from the system configuration; while it is empty, a tap on the source
    // button does nothing.
    const QString address = KXAppEngine::stringForSystemKey(kArticleStoreURLKey);
    if (address.isEmpty())
        return;
    if (auto *app = ui::Application::sharedApplication())
        app->openURL(QUrl(address));
}

void FeedInfomationWebView::share(const QString &channel)
{
    // The sheet keeps the runner and may use it after the article view is gone, so the view is
    // held by a pointer that turns null with it.
    QPointer<FeedInfomationWebView> self(this);
    ShareSheet::RunJsString runner = [self](const QString &script, ShareSheet *, ShareSheet::ScriptAnswer answer) {
        if (!self) {
            // The sheet still gets its answer, an empty one, so that it is not left waiting for a
            // page that no longer exists.
            answer(QString());
            return;
        }
        self->askPage(script, answer);
    };
    // Both kinds of sheet get the same runner, so the data to share is asked from the page either
    // way; only the choice of channel differs.
    ShareSheet *sheet = channel.isEmpty()
                            ? ShareSheet::showShareSheetWithTitle(QString(), QString(), QVariant(), QString(), runner)
                            : ShareSheet::shareSheetShareChannel(channel, runner);
    // No sheet may come back, and then there is nothing to report. The block captures nothing of
    // this view, so it can run after the view is gone.
    if (sheet)
        sheet->setStartBlock([] { KXRequestManagerTask::itemshareByType(kArticleShareReportType, {}, {}); });
}

// --- Tables -----------------------------------------------------------------------------------

int FeedInfomationWebView::numberOfRows(ui::TableView &tableView, int)
{
    // This view serves both tables, and the table's address tells them apart. The section number
    // is ignored, so each table is meant to have one section.
    if (&tableView == m_recommendTableView)
        return int(m_recommendArray.size());
    if (&tableView == m_hotCommentTableView)
        return int(m_hotCommentArray.size());
    return 0;
}

std::optional<double> FeedInfomationWebView::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (&tableView == m_recommendTableView)
        return TopicRecommendCell::cellHeight(std::any());
    if (&tableView == m_hotCommentTableView) {
        // A comment's height depends on its content, so it is computed from the record; a row
        // without a record falls through to 0.
        if (const auto record = m_hotCommentArray.recordAt(indexPath.row))
            return FeedTopicCommendCell::cellHeight(*record);
    }
    return 0.0;
}

ui::TableViewCell *FeedInfomationWebView::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (&tableView == m_recommendTableView) {
        // The cast gives null both when no cell is free for reuse and when the cell is of another
        // class; either way a new one is made.
        auto *cell = dynamic_cast<TopicRecommendCell *>(tableView.dequeueReusableCell(kArticleRecommendCellId));
        if (!cell) {
            cell = new TopicRecommendCell(ui::TableViewCellStyle::Default, kArticleRecommendCellId);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        // std::any gives a value back only as the exact type it was stored as. The record is
        // therefore converted to the base pointer first, not stored under its own type.
        cell->setData(std::any(std::shared_ptr<KBaseContent>(m_recommendArray.recordAt(indexPath.row))));
        return cell;
    }
    if (&tableView == m_hotCommentTableView) {
        auto *cell = dynamic_cast<FeedTopicCommendCell *>(tableView.dequeueReusableCell(kArticleCommentCellId));
        if (!cell) {
            cell = new FeedTopicCommendCell(ui::TableViewCellStyle::Default, kArticleCommentCellId);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        // Set at every filling, not just when the cell is made: a reused cell would otherwise keep
        // its former row, and the screen finds the comment for a tap by the cell's row.
        cell->setIndexPath(indexPath);
        cell->setDelegate(feedDelegate());
        cell->setData(m_hotCommentArray.recordAt(indexPath.row));
        return cell;
    }
    return nullptr;
}

void FeedInfomationWebView::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Only the recommendations react to a row selection; taps on comments reach the screen through
    // the cell's own delegate.
    if (&tableView != m_recommendTableView)
        return;
    const auto record = m_recommendArray.recordAt(indexPath.row);
    if (!record)
        return;
    // Read as an integer: a text that is not a number reads as 0.
    const int type = record->type.trimmed().toInt();
    // "1" and an empty type both open a topic, the latter because it reads as 0. "2" opens a news
    // item, and another number such as "3" does nothing.
    if (type == 0 || type == 1) {
        if (auto *d = dynamic_cast<FeedInfomationWebViewDidSelectedTopic *>(feedDelegate()))
            d->webViewDidSelectedTopic(this, record->id);
    } else if (type == 2) {
        if (auto *d = dynamic_cast<FeedInfomationWebViewDidSelectedNews *>(feedDelegate()))
            d->webViewDidSelectedNews(this, record->id);
    }
}

// --- Theme ------------------------------------------------------------------------------------

void FeedInfomationWebView::viewSwitchTheme()
{
    // The page switches by script and only when it is not loading; the native parts below change
    // in any case.
    switchWebTheme();
    kxconfig::setConfigBackground(m_headerView, kArticleB2);
    kxconfig::setConfigText(m_titleLabel, kArticleT3);
    kxconfig::setConfigText(m_authorLabel, kArticleT2);
    kxconfig::setConfigText(m_voredLabel, kArticleT2);
    kxconfig::setConfigNText(m_voredButton, kArticleT5);
    kxconfig::setConfigBackground(m_shareView, kArticleB2);
    m_weboButton->setImage(ui::imageNamed(kArticleWeboImage), ui::ControlStateNormal);
    m_weboButton->setImage(ui::imageNamed(kArticleWeboPressImage), ui::ControlStateHighlighted);
    kxconfig::setConfigText(m_weboLabel, kArticleT1);
    m_weixinButton->setImage(ui::imageNamed(kArticleWeixinImage), ui::ControlStateNormal);
    m_weixinButton->setImage(ui::imageNamed(kArticleWeixinPressImage), ui::ControlStateHighlighted);
    kxconfig::setConfigText(m_weixinLabel, kArticleT1);
    m_moreButton->setImage(ui::imageNamed(kArticleMoreImage), ui::ControlStateNormal);
    m_moreButton->setImage(ui::imageNamed(kArticleMorePressImage), ui::ControlStateHighlighted);
    kxconfig::setConfigText(m_moreLabel, kArticleT1);
    kxconfig::setConfigBackground(m_recommendTableView, kArticleB2);
    kxconfig::setConfigBackground(m_recommendHeader, kArticleB2);
    m_recommendHeaderIcon->setImage(ui::imageNamed(kArticleRecommendIcon));
    kxconfig::setConfigText(m_recommendHeaderLabel, kArticleT6);
    kxconfig::setConfigNText(m_hotCommentHeaderButton, kArticleT4);
    m_hotCommentHeaderButton->setBackgroundImage(ui::imageNamed(kArticleHotCommentBadge), ui::ControlStateNormal);
    kxconfig::setConfigNText(m_hotCommentFooterButton, kArticleT5);
    // The icon and the badge are placed at their pictures' own sizes, so new pictures need a new
    // placement.
    needsPlacement();
}

// --- Layout -----------------------------------------------------------------------------------

void FeedInfomationWebView::needsPlacement()
{
    // Frames do not change here but when layoutSubviews runs, so callers may change several things
    // first and call this after each.
    setNeedsLayout();
}

void FeedInfomationWebView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    placeSections();
}

void FeedInfomationWebView::placeSections()
{
    // Setting frames, insets and content size can lead back into the layout; a nested call returns
    // here. An early return added further down must clear the flag first, or no later placement
    // would run.
    if (m_placing)
        return;
    m_placing = true;
    const double width = bounds().width();

    // Header: above the page's first line, in the top inset.
    m_headerView->setFrame(ui::Rect(0, -HeaderHeight, width, HeaderHeight));
    // At a width of 320 this gives 290; a view narrower than both margins gives 0 instead of a
    // negative width.
    const double textWidth = std::max(0.0, width - 2 * kArticleHeaderMargin);
    m_titleLabel->setFrame(ui::Rect(kArticleHeaderMargin, kArticleHeaderMargin, textWidth, kArticleLineHeight));
    const double authorTop = kArticleHeaderMargin + kArticleLineHeight;
    double authorLeft = kArticleHeaderMargin;
    const double labelWidth = articleTextWidth(m_voredLabel);
    const double buttonWidth = articleTextWidth(m_voredButton->titleLabel());
    // The label and the button are children of the article view, not of the header, so the
    // header's height is subtracted to bring them onto the author's line. Within the header that
    // line starts at 15 + 20 = 35.
    m_voredLabel->setFrame(ui::Rect(kArticleHeaderMargin, authorTop - HeaderHeight, labelWidth, kArticleLineHeight));
    m_voredButton->setFrame(
        ui::Rect(kArticleHeaderMargin + labelWidth, authorTop - HeaderHeight, buttonWidth, kArticleLineHeight));
    // With a label 36 and a button 48 wide, the button ends at 15 + 36 + 48 = 99 and the author
    // starts at 114. In a view 320 wide, 320 - 15 - 114 = 191 remain for it.
    if (m_sourceLineShown)
        authorLeft = m_voredButton->frame().maxX() + kArticleSourceGap;
    m_authorLabel->setFrame(ui::Rect(authorLeft, authorTop, std::max(0.0, width - kArticleHeaderMargin - authorLeft),
                                     kArticleLineHeight));

    // The page at its document's height.
    const double page = m_pageHeight;
#ifdef KX_WITH_WEB
    m_webView->setFrame(ui::Rect(0, 0, width, std::max(1.0, page)));
#endif

    // Footer sections: each below the last visible one.
    enum class Anchor { Footer, Share, Recommend, HotComment };
    // The anchor names the last visible section and anchorBottom is its lower edge, measured from
    // the footer's top. Hidden sections leave both unchanged, so the next one moves up into their
    // place.
    Anchor anchor = Anchor::Footer;
    double anchorBottom = 0;
    m_shareView->setFrame(ui::Rect(0, 0, width, ShareRowHeight));
    // Three equal columns between the side margins: at a width of 320 each is (320 - 40) / 3,
    // about 93.3.
    const double buttonWidthShare = std::max(0.0, (width - 2 * kArticleShareMargin) / 3);
    ui::Button *buttons[] = {m_weboButton, m_weixinButton, m_moreButton};
    ui::Label *captions[] = {m_weboLabel, m_weixinLabel, m_moreLabel};
    for (int i = 0; i < 3; ++i) {
        const double x = kArticleShareMargin + i * buttonWidthShare;
        buttons[i]->setFrame(ui::Rect(x, 0, buttonWidthShare, kArticleShareButtonHeight));
        // The strip under the picture, grown upwards to the caption's own line
        // height where the font needs more than the strip (the caption was cut).
        const double caption = std::max(kArticleShareCaptionHeight, articleTextHeight(captions[i]));
        // The caption's lower edge stays at 75: a text 18 high gets the full strip from 55 down,
        // and one 23 high starts at 52.
        captions[i]->setFrame(ui::Rect(x, kArticleShareButtonHeight - caption, buttonWidthShare, caption));
    }
    // Read at every placement, so a changed switch shows at the next layout. When it is off, the
    // following section starts from 0 plus the gap.
    const bool shareShown = KXAppEngine::boolForUCMKey(kArticleShareSwitchKey);
    m_shareView->setHidden(!shareShown);
    if (shareShown) {
        anchor = Anchor::Share;
        anchorBottom = ShareRowHeight;
    }

    placeTableHeaders();

    const double recommendTop = anchorBottom + SectionGap;
    // Framed even while it is empty and hidden, but then the anchor does not advance and its
    // height pushes nothing down.
    m_recommendTableView->setFrame(
        ui::Rect(0, recommendTop, width, m_recommendTableView->contentSize().height));
    const bool recommendShown = !m_recommendArray.isEmpty();
    m_recommendTableView->setHidden(!recommendShown);
    if (recommendShown) {
        anchor = Anchor::Recommend;
        anchorBottom = m_recommendTableView->frame().maxY();
    }

    // The hot comments join the recommendations without a gap. If those are hidden, the gap
    // separates the comments from the share row or, without that row, from the footer's top.
    const double hotTop = anchor == Anchor::Recommend ? anchorBottom : anchorBottom + SectionGap;
    m_hotCommentTableView->setFrame(ui::Rect(0, hotTop, width, m_hotCommentTableView->contentSize().height));
    const bool hotShown = !m_hotCommentArray.isEmpty();
    m_hotCommentTableView->setHidden(!hotShown);
    if (hotShown) {
        anchor = Anchor::HotComment;
        anchorBottom = m_hotCommentTableView->frame().maxY();
    }

    // Without a visible section nothing gives the footer a height.
    const double footerHeight = anchor == Anchor::Footer ? 0 : anchorBottom;
    // The footer starts where the page ends, outside the content size. With a page of 2000 and a
    // footer of 600, the content is 2000 high and the bottom inset of 600 lets the view scroll
    // down to 2600.
    m_footerView->setFrame(ui::Rect(0, page, width, footerHeight));

    // Header and footer scroll with the page through the insets.
    setContentSize(ui::Size(width, page));
    setContentInset(ui::EdgeInsets(HeaderHeight, 0, footerHeight, 0));
    // Cleared only after the insets and the content size are set, since those calls can cause a
    // nested layout too.
    m_placing = false;
}

// The two table headers' parts: the recommendations' icon at the left edge
// and its title 15 to the right of it, the hot comments' badge at the left
// edge; each at its own size, centred on its header's height.
void FeedInfomationWebView::placeTableHeaders()
{
    const double width = bounds().width();
    // Half of 49 is 24.5, so an icon 20 high starts at 14.5.
    const double middle = kArticleTableHeaderHeight / 2;
    const ui::Size icon = m_recommendHeaderIcon->sizeThatFits(ui::Size(width, kArticleTableHeaderHeight));
    m_recommendHeaderIcon->setFrame(ui::Rect(0, middle - icon.height / 2, icon.width, icon.height));
    const double labelLeft = icon.width + kArticleRecommendLabelGap;
    // The title gets its own width but not more than is left: with an icon 24 wide it starts at 39
    // and has at most 281 of 320. A negative rest becomes 0.
    m_recommendHeaderLabel->setFrame(
        ui::Rect(labelLeft, 0, std::max(0.0, std::min(articleTextWidth(m_recommendHeaderLabel), width - labelLeft)),
                 kArticleTableHeaderHeight));
    const ui::Size badge = m_hotCommentHeaderButton->sizeThatFits(ui::Size(width, kArticleTableHeaderHeight));
    m_hotCommentHeaderButton->setFrame(ui::Rect(0, middle - badge.height / 2, badge.width, badge.height));
}
