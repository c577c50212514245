#pragma once

#include "core/KXPortraitScreen.h"
#include "core/KXThemeProtocol.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/ImageView.h"
#include "core/BaseLabel.h"

#include <QPointer>

// The pictures of the empty states, by what is empty.
enum KXPlaceHolderViewType : int {
    KXPlaceHolderViewTypeNoFollow = 0,
    KXPlaceHolderViewTypeNoComment = 1,
    KXPlaceHolderViewTypeNoPost = 2,
    KXPlaceHolderViewTypeNoFavourite = 3,
    KXPlaceHolderViewTypeNoTopic = 4,
    KXPlaceHolderViewTypeNothingFound = 5,
    KXPlaceHolderViewTypeLoadFailed = 6,
    KXPlaceHolderViewTypeNoStranger = 7,
};

// The screen almost every screen derives from: a full-screen themed
// background picture, the title in the navigation bar's outlined label,
// portrait only with the light status bar, empty states of a picture and
// two lines, a toast strip at the top, a picture behind the navigation
// bar's area, and colours that follow the day and night theme.
class BaseViewController : public KXPortraitScreen<ui::ViewController>, public KXThemeProtocol {
    Q_OBJECT

public:
    BaseViewController();
    ~BaseViewController() override;

    // Starts reading the background picture every screen shows, in the
    // current theme, on a worker thread: at launch, before the first screen.
    static void prefetchBackground();

    // Shown as the custom title (kxl3); title() reads the same text.
    void setTitle(const QString &title) override;
    // Background key and picture again, and the title in the theme's colours.
    void viewSwitchTheme() override;

    // A new, hidden empty-state view with the frame of the screen's view; the
    // screen adds it where it wants. A type outside the table shows no picture.
    ui::View *getPlaceHolderViewWithType(int type, const QString &message, const QString &detailMsg);
    // Shows or hides the empty-state view built last.
    void setPlaceHolderViewShown(bool shown);

    // The strip stays until hidden or replaced; at most one shows.
    void showTopToast(const QString &text);
    void hideTopToast();

    // The picture placed behind the navigation bar's area (tag 1314), made on first use.
    ui::ImageView *navigationPlaceholderImageView();

    // The tab bar sends it each time the screen's tab is selected.
    virtual void tabControllerClicked() {}

    bool notAutoDismissHUD() const { return m_notAutoDismissHUD; }
    // When on, the shared progress overlay stays up after the screen goes.
    void setNotAutoDismissHUD(bool on) { m_notAutoDismissHUD = on; }
    ui::ImageView *bigImageView() const { return m_bigImageView; }
    ui::View *topHud() const { return m_topHud; }
    // The empty-state parts: those of getPlaceHolderViewWithType() or, before
    // it, the hidden ones made with the view (on first use: most screens never
    // show them).
    ui::View *placeHolderView() const { return placeHolderParts().m_placeHolderView; }
    ui::ImageView *placeHolderImage() const { return placeHolderParts().m_placeHolderImage; }
    BaseLabel *placeHolderLable1() const { return placeHolderParts().m_placeHolderLable1; }
    BaseLabel *placeHolderLable2() const { return placeHolderParts().m_placeHolderLable2; }

    // Any touch that reaches the screen closes the keyboard.
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;

    static constexpr int NavigationPictureTag = 1314;
    static constexpr double TopToastHeight = 42;
    // Empty states are laid out on a 667-point design height.
    static constexpr double DesignHeight = 667;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildPlaceHolderParts(const ui::Rect &frame);
    const BaseViewController &placeHolderParts() const;
    void placeNavigationPicture();

    QPointer<ui::View> m_placeHolderView;
    QPointer<ui::ImageView> m_placeHolderImage;
    QPointer<BaseLabel> m_placeHolderLable1;
    QPointer<BaseLabel> m_placeHolderLable2;
    // The view's frame when it loaded, for the parts made with it.
    ui::Rect m_placeHolderFrame;
    bool m_placeHolderPending = false;
    QPointer<ui::ImageView> m_placeHolderImageView;
    bool m_notAutoDismissHUD = false;
    QPointer<ui::ImageView> m_bigImageView;
    QPointer<ui::View> m_topHud;
};
