#pragma once

#include "core/KXThemeProtocol.h"
#include "foundation/WeakDelegate.h"
#include "network/KXArray.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsRecommendData.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class FeedInfomationWebViewDelegate;
class NewsDetailData;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class View;
class WebView;
class WebViewDelegate;
}

// The body of the news detail screen: the server's article page with native
// sections around it, a header above (title, author and time, the source line
// of one outside video site) and a footer below (share row, recommendations,
// hot comments). It is one scroll view holding the header, the page (a web
// view that does not scroll itself and is sized to its document) and the
// footer, so the page and its native sections scroll as one. It loads and
// requests nothing: the screen hands in the page and the data, and every tap
// in the native sections goes back to the screen through feedDelegate.
class FeedInfomationWebView : public ui::ScrollView,
                              public KXThemeProtocol,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
    Q_OBJECT

public:
    static constexpr double HeaderHeight = 70;
    static constexpr double ShareRowHeight = 100;
    static constexpr double SectionGap = 10;

    explicit FeedInfomationWebView(const ui::Rect &frame = ui::Rect());
    ~FeedInfomationWebView() override;

    // --- The page ---------------------------------------------------------
    // The web view that shows the article. The article view stays its
    // delegate: load events go on to the web delegate, and each navigation
    // is decided by the web delegate and then by feedDelegate
    // (articleViewShouldStartLoad). Not owned; a web delegate that is a
    // QObject is forgotten when destroyed.
    // Null in a build without the web engine: the page is left out.
    ui::WebView *webView() const { return m_webView; }
    ui::WebViewDelegate *webDelegate() const;
    void setWebDelegate(ui::WebViewDelegate *delegate);
    void loadHTMLString(const QString &html, const QUrl &baseURL = QUrl());
    bool isLoading() const;
    // The day or night colours ("dayModel('#…');" / "nightModel('#…');" with
    // the colour of key "B2") and the traffic-saving mode ("isSaveModel(1);"
    // or "isSaveModel(0);"), sent into the page; nothing while it loads.
    void switchWebTheme();
    void switchWebNet();

    // --- Data ---------------------------------------------------------------
    // Keeps the record and fills the header.
    const std::shared_ptr<NewsDetailData> &newsDetailData() const { return m_newsDetailData; }
    void setNewsDetailData(const std::shared_ptr<NewsDetailData> &data);
    // Replaced whole; each reloads its table, whose new height moves the footer.
    const KXArrayOf<NewsRecommendData> &recommendArray() const { return m_recommendArray; }
    void setRecommendArray(const KXArrayOf<NewsRecommendData> &array);
    const KXArrayOf<NewsHotCommentModelData> &hotCommentArray() const { return m_hotCommentArray; }
    void setHotCommentArray(const KXArrayOf<NewsHotCommentModelData> &array);

    // Not owned; a delegate that is a QObject is forgotten when destroyed.
    FeedInfomationWebViewDelegate *feedDelegate() const;
    void setFeedDelegate(FeedInfomationWebViewDelegate *delegate);

    // --- Parts --------------------------------------------------------------
    ui::View *headerView() const { return m_headerView; }
    ui::Label *voredLabel() const { return m_voredLabel; }
    ui::Button *voredButton() const { return m_voredButton; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *authorLabel() const { return m_authorLabel; }
    ui::View *footerView() const { return m_footerView; }
    ui::View *shareView() const { return m_shareView; }
    ui::Button *weboButton() const { return m_weboButton; }
    ui::Label *weboLabel() const { return m_weboLabel; }
    ui::Button *weixinButton() const { return m_weixinButton; }
    ui::Label *weixinLabel() const { return m_weixinLabel; }
    ui::Button *moreButton() const { return m_moreButton; }
    ui::Label *moreLabel() const { return m_moreLabel; }
    ui::TableView *recommendTableView() const { return m_recommendTableView; }
    ui::TableView *hotCommentTableView() const { return m_hotCommentTableView; }
    ui::ImageView *recommendHeaderIcon() const { return m_recommendHeaderIcon; }
    ui::Label *recommendHeaderLabel() const { return m_recommendHeaderLabel; }
    ui::Button *hotCommentHeaderButton() const { return m_hotCommentHeaderButton; }
    ui::Button *hotCommentFooterButton() const { return m_hotCommentFooterButton; }

    // The address the "爱拍原创" button opens outside the application (the
    // video site's application in the store); a setting, read when tapped.
    static QString voredStoreURLKey();

    void viewSwitchTheme() override;

    // --- Tables (both tables have one section) --------------------------------
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    void layoutSubviews() override;

private:
    class Navigation;

    void build();
    void buildHeader();
    void buildFooter();
    void buildShareRow();
    void buildRecommendTable();
    void buildHotCommentTable();
    void fillSourceLine();
    void placeSections();
    void placeTableHeaders();
    void needsPlacement();
    void openStore();
    void share(const QString &channel);
    void evaluate(const QString &script);
    // The page's answer to the script, as text ("" without one).
    void askPage(const QString &script, const std::function<void(const QString &)> &answer);

    ui::WebView *m_webView = nullptr;
    ui::View *m_headerView = nullptr;
    ui::Label *m_voredLabel = nullptr;
    ui::Button *m_voredButton = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_authorLabel = nullptr;
    ui::View *m_headerLine = nullptr;
    ui::View *m_footerView = nullptr;
    ui::View *m_shareView = nullptr;
    ui::Button *m_weboButton = nullptr;
    ui::Label *m_weboLabel = nullptr;
    ui::Button *m_weixinButton = nullptr;
    ui::Label *m_weixinLabel = nullptr;
    ui::Button *m_moreButton = nullptr;
    ui::Label *m_moreLabel = nullptr;
    ui::TableView *m_recommendTableView = nullptr;
    ui::View *m_recommendHeader = nullptr;
    ui::TableView *m_hotCommentTableView = nullptr;
    ui::ImageView *m_recommendHeaderIcon = nullptr;
    ui::Label *m_recommendHeaderLabel = nullptr;
    ui::Button *m_hotCommentHeaderButton = nullptr;
    ui::Button *m_hotCommentFooterButton = nullptr;

    std::unique_ptr<Navigation> m_navigation;
    fnd::WeakDelegate<ui::WebViewDelegate> m_webDelegate;

    fnd::WeakDelegate<FeedInfomationWebViewDelegate> m_feedDelegate;

    std::shared_ptr<NewsDetailData> m_newsDetailData;
    KXArrayOf<NewsRecommendData> m_recommendArray;
    KXArrayOf<NewsHotCommentModelData> m_hotCommentArray;
    // The document's own height, measured in the page (the engine's contents
    // size never drops below the view's height).
    double m_pageHeight = 0;
    bool m_sourceLineShown = false;
    bool m_placing = false;
};
