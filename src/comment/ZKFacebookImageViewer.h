#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseViewController.h"
#include "foundation/WeakDelegate.h"
#include "ui/Geometry.h"
#include "ui/controllers/ControllerTypes.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "core/BaseLabel.h"

#include <QPointer>
#include <QUrl>

#include <functional>

// The full-screen picture viewer: one picture, or a row of pictures from a
// data source paged sideways. The tapped thumbnail's picture flies to the
// middle on opening and back into the thumbnail on closing while the screen
// behind shrinks a little and darkens. Made per opening; it lives as a child
// of the screen it was presented from until its closing animation ends.
class ZKFacebookImageViewer : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    ZKFacebookImageViewer();
    ~ZKFacebookImageViewer() override;

    // --- What to show (set before presenting) ---------------------------------
    // The picture's address when there is no data source.
    QUrl imageURL() const { return m_imageURL; }
    void setImageURL(const QUrl &url) { m_imageURL = url; }
    // The tapped thumbnail; its picture is the placeholder without a data
    // source. May be null: the pictures then grow from the top-left corner.
    ui::ImageView *senderView() const { return m_senderView; }
    void setSenderView(ui::ImageView *view) { m_senderView = view; }
    // Not owned: a data source that is a QObject is followed weakly, any other
    // must outlive the viewer. Null shows the single picture of imageURL().
    ZKFacebookImageViewerDatasource *imageDatasource() const;
    void setImageDatasource(ZKFacebookImageViewerDatasource *datasource);
    int initialIndex() const { return m_initialIndex; }
    void setInitialIndex(int index) { m_initialIndex = index; }
    // Run each time a cell has run its opening steps, and once the viewer has closed.
    Block openingBlock() const { return m_openingBlock; }
    void setOpeningBlock(Block block) { m_openingBlock = std::move(block); }
    Block closingBlock() const { return m_closingBlock; }
    void setClosingBlock(Block block) { m_closingBlock = std::move(block); }

    // --- Presenting -------------------------------------------------------------
    // From the root screen of the application delegate's window.
    void presentFromRootViewController();
    // Puts the viewer's view on the first window and makes it a child of
    // `controller`, which owns it from then on. Null presents nothing.
    void presentFromViewController(ui::ViewController *controller);
    ui::ViewController *rootViewController() const { return m_rootViewController; }

    // The save button's action: the picture on screen goes to the saved-photos album.
    void onSave();

    // --- Parts (built with the view) ------------------------------------------------
    ui::Button *saveBTN() const { return m_saveBTN; }
    // A button set before the view is built replaces the default one (and its
    // counter); the owner places it.
    void setSaveBTN(ui::Button *button) { m_saveBTN = button; }
    BaseLabel *countLbl() const { return m_countLbl; }
    // The horizontal pager, one row (page) per picture.
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *blackMask() const { return m_blackMask; }
    int rowCount() const { return m_rowCount; }
    ui::StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    // The thumbnail's frame in window coordinates (zero without one).
    ui::Rect originalFrameRelativeToScreen() const { return m_originalFrameRelativeToScreen; }

    // --- Pager -------------------------------------------------------------------------
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    static constexpr double OpeningDuration = 0.4;
    static constexpr double ClosingDuration = 0.2;
    static constexpr double RootScale = 0.95;

    // Builds the viewer's view: pager, black mask, save button and counter.
    void loadView() override;

    // The page the pager shows now (from 1).
    int currentPage() const;

private:
    void updateCounter();

    QUrl m_imageURL;
    QPointer<ui::ImageView> m_senderView;
    fnd::WeakDelegate<ZKFacebookImageViewerDatasource> m_datasource;
    int m_initialIndex = 0;
    Block m_openingBlock;
    Block m_closingBlock;
    QPointer<ui::ViewController> m_rootViewController;
    QPointer<ui::Button> m_saveBTN;
    QPointer<BaseLabel> m_countLbl;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_blackMask;
    int m_rowCount = 0;
    ui::StatusBarStyle m_statusBarStyle = ui::StatusBarStyle::Default;
    ui::Rect m_originalFrameRelativeToScreen;
};
