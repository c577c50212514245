/*
 * Builds a text input bar in one of two layouts, a comment bar with face and picture panels below
 * it or a signature editor, and moves it between its resting place, the system keyboard and its
 * panels. The editing callbacks start and stop following the system keyboard, and the toggles swap
 * that keyboard for a panel. Nothing is sent here: the return key, the panels and the confirm
 * button all end in sendRequest(), which asks the delegate. Closing goes through dismiss(), which
 * tells the delegate first and copes with being deleted by it.
 */
#include "comment/CommentKeyBoard.h"

#include "comment/CommentKeyBoardDelegate.h"
#include "comment/KXFaceboard.h"
#include "comment/KeyBoardImgPickView.h"
#include "comment/PhotoTableViewController.h"
#include "core/KXAppDelegateWindow.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxthemecolor.h"
#include "core/LineView.h"

#include "foundation/Notification.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Comment layout (W = the screen's width).
constexpr double kCommentKeyBoardToggleSize = 45;
constexpr double kCommentKeyBoardFaceToggleX = 5;
constexpr double kCommentKeyBoardPictureToggleX = 55;
// Between a toggle and the bottom of a grown bar.
constexpr double kCommentKeyBoardToggleBottomGap = 10;
constexpr double kCommentKeyBoardLineHeight = 1;
// Starts at 104, just past the picture toggle, which ends at 55 + 45 = 100. With a width of W -
// 119 it ends at W - 15.
constexpr ui::Rect kCommentKeyBoardTextFrame{104, 6, 0, 36}; // width W - 119
constexpr double kCommentKeyBoardTextRightGap = 119;
// Used once the picture toggle is hidden: it starts past the face toggle, which ends at 5 + 45 =
// 50, and ends at 59 + W - 80 = W - 21.
constexpr ui::Rect kCommentKeyBoardWideTextFrame{59, 6, 0, 36}; // width W - 80
constexpr double kCommentKeyBoardWideTextRightGap = 80;
// A grown bar is the text view's height and this much.
constexpr double kCommentKeyBoardGrownBarExtra = 20;
constexpr ui::Rect kCommentKeyBoardPictureButtonFrame{15, 65, 60, 60};
constexpr ui::Rect kCommentKeyBoardPictureCaptionFrame{15, 132, 60, 21};
constexpr double kCommentKeyBoardCaptionGap = 4;
// Sits on the picture button's top right corner: both right edges are at 75 (55 + 20 and 15 + 60),
// and the badge starts 6 above the button's top at 65. Width and height must stay equal, as
// awakeFromNib() rounds it into a circle with half the width.
constexpr ui::Rect kCommentKeyBoardBadgeFrame{55, 59, 20, 20};
constexpr ui::Rect kCommentKeyBoardFullScreenFrame{10, 216, 212, 30};
constexpr double kCommentKeyBoardStripHeight = 221;
constexpr double kCommentKeyBoardTextFontSize = 16;
constexpr double kCommentKeyBoardCaptionFontSize = 15;
constexpr double kCommentKeyBoardBadgeFontSize = 17;
constexpr double kCommentKeyBoardFullScreenFontSize = 13;
constexpr double kCommentKeyBoardInputCap = 5;

// Signature layout.
constexpr ui::Rect kCommentKeyBoardTitleFrame{0, 15, 0, 21}; // width W
constexpr ui::Rect kCommentKeyBoardCancelFrame{6, 10, 45, 30};
constexpr double kCommentKeyBoardConfirmRightGap = 55;
constexpr double kCommentKeyBoardConfirmWidth = 45;
constexpr double kCommentKeyBoardConfirmTop = 10;
constexpr double kCommentKeyBoardConfirmHeight = 30;
constexpr ui::Rect kCommentKeyBoardSignatureTextFrame{15, 51, 0, 74}; // width W - 30
constexpr double kCommentKeyBoardSignatureTextSideGap = 30;
constexpr double kCommentKeyBoardSignatureTextTop = 10;
// The counter ends at W - 85 + 60 = W - 25 and spans 95 to 125 downwards, so it lies over the
// lower right part of the text area, which spans 51 to 125 and ends at W - 15.
constexpr double kCommentKeyBoardCounterRightGap = 85;
constexpr double kCommentKeyBoardCounterTop = 95;
constexpr double kCommentKeyBoardCounterWidth = 60;
constexpr double kCommentKeyBoardCounterHeight = 30;
constexpr double kCommentKeyBoardTitleFontSize = 17;
constexpr double kCommentKeyBoardSignatureButtonFontSize = 16;

const QString kCommentKeyBoardBackgroundKey = QStringLiteral("B13");
const QString kCommentKeyBoardBottomBackgroundKey = QStringLiteral("B2");
const QString kCommentKeyBoardBarKey = QStringLiteral("B13");
const QString kCommentKeyBoardLineKey = QStringLiteral("L1");
const QString kCommentKeyBoardRestTextKey = QStringLiteral("T2");
const QString kCommentKeyBoardEditingTextKey = QStringLiteral("T3");
const QString kCommentKeyBoardBadgeTextKey = QStringLiteral("T4");
const QString kCommentKeyBoardTitleKey = QStringLiteral("T3");
const QString kCommentKeyBoardCancelKey = QStringLiteral("T3");
const QString kCommentKeyBoardSignatureEditingKey = QStringLiteral("T5");
const QString kCommentKeyBoardConfirmKey = QStringLiteral("T5");
const QString kCommentKeyBoardCounterKey = QStringLiteral("T2");
const QString kCommentKeyBoardSignatureBackgroundKey = QStringLiteral("B2");
const QString kCommentKeyBoardSignatureAreaKey = QStringLiteral("B13");
// A fixed hex colour, unlike the theme keys above: it is set once in the layout and
// viewSwitchTheme() does not touch it.
const QString kCommentKeyBoardCaptionColor = QStringLiteral("a0a0a0");

const QString kCommentKeyBoardFaceImage = QStringLiteral("表情");
const QString kCommentKeyBoardKeyboardImage = QStringLiteral("keyboardIcon");
const QString kCommentKeyBoardPlusImage = QStringLiteral("+");
const QString kCommentKeyBoardInputImage = QStringLiteral("二级界面底部输入框");
const QString kCommentKeyBoardPictureImage = QStringLiteral("图片占位");
const QString kCommentKeyBoardPicturePressImage = QStringLiteral("图片占位_press");
const QString kCommentKeyBoardFullScreenImage = QStringLiteral("全屏编辑");

const QString kCommentKeyBoardCaption = QStringLiteral("图片");
const QString kCommentKeyBoardFullScreenTitle = QStringLiteral("全屏编辑");
const QString kCommentKeyBoardSignatureTitle = QStringLiteral("编辑签名");
const QString kCommentKeyBoardCancelTitle = QStringLiteral("取消");
const QString kCommentKeyBoardConfirmTitle = QStringLiteral("确定");
// showCount() fills in the first number only, so a length of 7 reads 7/20. The 20 is plain text
// and does not follow setMaxLength().
const QString kCommentKeyBoardCounterFormat = QStringLiteral("%1/20");

double commentKeyBoardScreenWidth()
{
    return ui::Screen::bounds().width();
}

// The application's main window: the delegate's, else the key window.
ui::Window *commentKeyBoardMainWindow()
{
    if (const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current())
        if (ui::Window *window = delegate->window())
            return window;
    return ui::Application::sharedApplication()->keyWindow();
}

void commentKeyBoardSetY(ui::View *view, double y)
{
    ui::Rect f = view->frame();
    f.origin.y = y;
    view->setFrame(f);
}

void commentKeyBoardSetHeight(ui::View *view, double height)
{
    ui::Rect f = view->frame();
    f.size.height = height;
    view->setFrame(f);
}

// Puts an observer of the name in place of the one the token held; the
// handler runs only while the keyboard lives.
template <class Handler>
void commentKeyBoardObserve(CommentKeyBoard *keyboard, fnd::NotificationCenter::Token &token, const QString &name,
                            Handler handler)
{
    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    // Removing first keeps at most one registration per token, so callers may observe again
    // without pairing each call with an unobserve, and no handler runs twice for one notification.
    center.removeObserver(token);
    QPointer<CommentKeyBoard> self(keyboard);
    token = center.addObserver(keyboard, name, {}, nullptr, [self, handler](const fnd::Notification &n) {
        if (self)
            handler(*self, n);
    });
}

void commentKeyBoardUnobserve(fnd::NotificationCenter::Token &token)
{
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    token = {};
}

} // namespace

// --- Making ------------------------------------------------------------------------------------

CommentKeyBoard *CommentKeyBoard::keyBoard()
{
    auto *keyBoard = new CommentKeyBoard(CommentLayout);
    // Parked just below the screen's bottom edge; it becomes visible once the system keyboard's
    // frame change or a panel moves it up.
    keyBoard->setFrame(ui::Rect(0, ui::Screen::bounds().height(), commentKeyBoardScreenWidth(), CommentHeight));
    return keyBoard;
}

CommentKeyBoard *CommentKeyBoard::keyBoardOnViewBottom(ui::View *view)
{
    auto *keyBoard = new CommentKeyBoard(CommentLayout);
    // Has to follow the constructor, because awakeFromNib() runs inside it and resets the flag to
    // false. The flag makes dismiss() leave the bar in place instead of taking the keyboard out of
    // its superview.
    keyBoard->m_alwaysShow = true;
    const double height = view ? view->bounds().height() : ui::Screen::bounds().height();
    // Only the bar reaches into the view; the panel area hangs below the view's bottom edge until
    // moveUpWhole() lifts it.
    keyBoard->setFrame(ui::Rect(0, height - BarHeight, commentKeyBoardScreenWidth(), CommentHeight));
    keyBoard->m_textColorKey = kCommentKeyBoardRestTextKey;
    keyBoard->m_inputTextView->setTextColor(KXAppEngine::colorForColorKey(kCommentKeyBoardRestTextKey));
    keyBoard->m_inputTextView->setBackgroundColor(Qt::transparent);
    // The screen's own background until the next theme switch gives it the bar's.
    kxconfig::setConfigBackground(keyBoard, kCommentKeyBoardBottomBackgroundKey);
    if (view)
        view->addSubview(keyBoard);
    return keyBoard;
}

CommentKeyBoard *CommentKeyBoard::userSingerkeyBoard()
{
    auto *keyBoard = new CommentKeyBoard(SignatureLayout);
    keyBoard->setFrame(ui::Rect(0, ui::Screen::bounds().height(), commentKeyBoardScreenWidth(), SignatureHeight));
    const double width = commentKeyBoardScreenWidth();
    // The counter is made after the constructor, so the first viewSwitchTheme() has already run
    // without it. That is why its text colour is set here, and why the other methods check the
    // pointer before using it.
    auto *counter = new ui::Label(ui::Rect(width - kCommentKeyBoardCounterRightGap, kCommentKeyBoardCounterTop,
                                           kCommentKeyBoardCounterWidth, kCommentKeyBoardCounterHeight));
    counter->setTextAlignment(ui::TextAlignment::Right);
    counter->setBackgroundColor(Qt::transparent);
    counter->setAutoresizingMask(ui::FlexibleLeftMargin);
    kxconfig::setConfigText(counter, kCommentKeyBoardCounterKey);
    keyBoard->m_inputBGView->addSubview(counter);
    keyBoard->m_commentWordsCntLbl = counter;
    keyBoard->showCount(0);
    return keyBoard;
}

// The layout functions create the views and awakeFromNib() then connects, themes and observes
// them, so the order is fixed. Views that belong to one layout stay null in the other, which is
// what the null checks in the shared methods are for.
CommentKeyBoard::CommentKeyBoard(int initType)
    : ui::View(ui::Rect(0, 0, commentKeyBoardScreenWidth(),
                        initType == SignatureLayout ? SignatureHeight : CommentHeight))
    , m_initType(initType)
{
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    if (initType == SignatureLayout)
        layoutSignatureLayout();
    else
        layoutCommentLayout();
    awakeFromNib();
}

CommentKeyBoard::~CommentKeyBoard()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    for (const fnd::NotificationCenter::Token token : {m_textToken, m_keyboardToken, m_photoToken})
        center.removeObserver(token);
    // The cover is a sibling in the superview, not a child of this view. Without this it would
    // stay on the screen after the keyboard is gone and go on catching taps.
    if (m_bgCoverBTN)
        m_bgCoverBTN->removeFromSuperview();
}

// Takes its colour from m_textColorKey, so a layout must set that key before it calls addInput().
// A view made later by setType() gets whichever colour, resting or editing, is current then.
ui::GrowingTextView *CommentKeyBoard::makeTextView(const ui::Rect &frame)
{
    auto *textView = new ui::GrowingTextView(frame);
    textView->setDelegate(this);
    textView->setBackgroundColor(Qt::transparent);
    textView->setReturnKeyType(ui::ReturnKeyType::Send);
    textView->setAutoresizingMask(ui::FlexibleWidth);
    textView->setTextColor(KXAppEngine::colorForColorKey(m_textColorKey));
    return textView;
}

// Needs m_inputBGView to exist. Adding the picture before the text view is what puts it behind the
// text.
void CommentKeyBoard::addInput(const ui::Rect &textFrame)
{
    // The input picture lies behind the text view, in the same frame.
    m_inputBgImageView = new ui::ImageView(textFrame);
    m_inputBgImageView->setAutoresizingMask(ui::FlexibleWidth);
    m_inputBGView->addSubview(m_inputBgImageView);
    m_inputTextView = makeTextView(textFrame);
    m_inputBGView->addSubview(m_inputTextView);
}

void CommentKeyBoard::layoutCommentLayout()
{
    const double width = commentKeyBoardScreenWidth();
    // Both keys are set before any view is made: makeTextView() reads the text key, and
    // viewSwitchTheme() reads both at the end of construction.
    m_backgroundKey = kCommentKeyBoardBackgroundKey;
    m_textColorKey = kCommentKeyBoardRestTextKey;

    m_inputBGView = new ui::View(ui::Rect(0, 0, width, BarHeight));
    m_inputBGView->setAutoresizingMask(ui::FlexibleWidth);
    addSubview(m_inputBGView);

    m_line = new LineView(ui::Rect(0, 0, width, kCommentKeyBoardLineHeight));
    m_line->setAutoresizingMask(ui::FlexibleWidth);
    m_inputBGView->addSubview(m_line);

    m_faceBTN = new ui::Button(ui::Rect(kCommentKeyBoardFaceToggleX, 0, kCommentKeyBoardToggleSize,
                                        kCommentKeyBoardToggleSize));
    m_faceBTN->addTarget(ui::TouchUpInside, this, [this] { onFaceToggle(); });
    m_inputBGView->addSubview(m_faceBTN);

    m_showBTN = new ui::Button(ui::Rect(kCommentKeyBoardPictureToggleX, 0, kCommentKeyBoardToggleSize,
                                        kCommentKeyBoardToggleSize));
    m_showBTN->addTarget(ui::TouchUpInside, this, [this] { onPictureToggle(); });
    m_inputBGView->addSubview(m_showBTN);

    ui::Rect textFrame = kCommentKeyBoardTextFrame;
    textFrame.size.width = width - kCommentKeyBoardTextRightGap;
    addInput(textFrame);

    // The picture button and its badge lie under the two panels, which cover
    // the area below the bar while shown.
    m_imgBTN = new ui::Button(kCommentKeyBoardPictureButtonFrame);
    m_imgBTN->addTarget(ui::TouchUpInside, this, [this] { onPictureButton(); });
    addSubview(m_imgBTN);

    m_imgLbl = new ui::Label(kCommentKeyBoardPictureCaptionFrame);
    m_imgLbl->setText(kCommentKeyBoardCaption);
    m_imgLbl->setFont(ui::Font::systemFont(kCommentKeyBoardCaptionFontSize));
    m_imgLbl->setTextAlignment(ui::TextAlignment::Center);
    m_imgLbl->setTextColor(kxcolor::kx_colorWithHexString(kCommentKeyBoardCaptionColor));
    addSubview(m_imgLbl);

    m_imgCountLbl = new ui::Label(kCommentKeyBoardBadgeFrame);
    m_imgCountLbl->setFont(ui::Font::systemFont(kCommentKeyBoardBadgeFontSize));
    m_imgCountLbl->setTextAlignment(ui::TextAlignment::Center);
    m_imgCountLbl->setHidden(true);
    addSubview(m_imgCountLbl);

    m_fullScreenBTN = new ui::Button(kCommentKeyBoardFullScreenFrame);
    m_fullScreenBTN->setTitle(kCommentKeyBoardFullScreenTitle, ui::ControlStateNormal);
    m_fullScreenBTN->titleLabel()->setFont(ui::Font::systemFont(kCommentKeyBoardFullScreenFontSize));
    m_fullScreenBTN->addTarget(ui::TouchUpInside, this, [this] { onFullScreen(); });
    m_fullScreenBTN->setHidden(true);
    addSubview(m_fullScreenBTN);

    m_imgPickerView = new KeyBoardImgPickView(ui::Rect(0, BarHeight, width, kCommentKeyBoardStripHeight));
    m_imgPickerView->setDelegate(this);
    m_imgPickerView->setHidden(true);
    addSubview(m_imgPickerView);

    // One line of the editing font fills the minimum height exactly: the
    // text's insets take what the line leaves.
    m_inputTextView->setFont(ui::Font::systemFont(kCommentKeyBoardTextFontSize));
    m_inputTextView->setTextContainerInset({0, 0, 0, 0});
    // The insets and the minimum are zeroed before measuring, so that the result is the bare line.
    // If the minimum were 36 and the line measured 19, the inset would be floor(17 / 2) = 8 above
    // and below, and the minimum set afterwards would make up the odd point. The max() keeps a
    // line taller than the minimum from giving a negative inset.
    m_inputTextView->setMinHeight(0);
    const double line = m_inputTextView->measuredHeight();
    const double inset = std::max(0.0, std::floor((TextMinHeight - line) / 2));
    m_inputTextView->setTextContainerInset({inset, 0, inset, 0});
    m_inputTextView->setMinHeight(TextMinHeight);
    m_inputTextView->setMaxHeight(TextMaxHeight);
    // Whatever the measure, the rest height stands as laid out.
    commentKeyBoardSetHeight(m_inputTextView, TextMinHeight);
}

void CommentKeyBoard::layoutSignatureLayout()
{
    const double width = commentKeyBoardScreenWidth();
    m_backgroundKey = kCommentKeyBoardSignatureBackgroundKey;
    m_textColorKey = kCommentKeyBoardRestTextKey;
    // Only the signature layout gives the cover a colour. In the comment layout m_coverColor stays
    // invalid, and addCover() then uses a transparent cover that still catches taps.
    m_coverColor = kxthemecolor::coverBgColor();

    m_inputBGView = new ui::View(ui::Rect(0, 0, width, SignatureHeight));
    m_inputBGView->setAutoresizingMask(ui::FlexibleWidth);
    addSubview(m_inputBGView);

    ui::Rect titleFrame = kCommentKeyBoardTitleFrame;
    titleFrame.size.width = width;
    m_titleLbl = new ui::Label(titleFrame);
    m_titleLbl->setText(kCommentKeyBoardSignatureTitle);
    m_titleLbl->setFont(ui::Font::systemFont(kCommentKeyBoardTitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    m_titleLbl->setAutoresizingMask(ui::FlexibleWidth);
    m_inputBGView->addSubview(m_titleLbl);

    m_cancelBtn = new ui::Button(kCommentKeyBoardCancelFrame);
    m_cancelBtn->setTitle(kCommentKeyBoardCancelTitle, ui::ControlStateNormal);
    m_cancelBtn->titleLabel()->setFont(ui::Font::systemFont(kCommentKeyBoardSignatureButtonFontSize));
    m_cancelBtn->addTarget(ui::TouchUpInside, this, [this] { onCancel(); });
    m_inputBGView->addSubview(m_cancelBtn);

    m_confirmBTN = new ui::Button(ui::Rect(width - kCommentKeyBoardConfirmRightGap, kCommentKeyBoardConfirmTop,
                                           kCommentKeyBoardConfirmWidth, kCommentKeyBoardConfirmHeight));
    m_confirmBTN->setTitle(kCommentKeyBoardConfirmTitle, ui::ControlStateNormal);
    m_confirmBTN->titleLabel()->setFont(ui::Font::systemFont(kCommentKeyBoardSignatureButtonFontSize));
    m_confirmBTN->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_confirmBTN->addTarget(ui::TouchUpInside, this, [this] { onConfirm(); });
    m_inputBGView->addSubview(m_confirmBTN);

    ui::Rect textFrame = kCommentKeyBoardSignatureTextFrame;
    textFrame.size.width = width - kCommentKeyBoardSignatureTextSideGap;
    addInput(textFrame);
    m_inputTextView->setFont(ui::Font::systemFont(kCommentKeyBoardTextFontSize));
    ui::EdgeInsets inset = m_inputTextView->textContainerInset();
    inset.top = kCommentKeyBoardSignatureTextTop;
    m_inputTextView->setTextContainerInset(inset);
    // The signature area keeps its size: the text scrolls inside it.
    m_inputTextView->setMinHeight(textFrame.height());
    m_inputTextView->setMaxHeight(textFrame.height());
}

// Called at the end of the constructor, on views the layout function has already made. The face
// board comes before setType(), which hands it a new text view for type 1, and the theme pass
// comes after both because it works on the finished set of views.
void CommentKeyBoard::awakeFromNib()
{
    m_alwaysShow = false;
    m_inputTextView->setDelegate(this);

    if (!m_faceboard) {
        m_faceboard = KXFaceboard::faceboard();
        m_faceboard->setHidden(true);
        m_faceboard->setSendDelegate(this);
        m_faceboard->setDelegate(this);
        m_faceboard->setInputTextView(m_inputTextView->internalTextView());
        m_faceboard->setMaxLength(m_maxLength);
        ui::Rect f = m_faceboard->frame();
        // The board starts where the bar ends. growingTextViewWillChangeHeight() keeps this up as
        // the bar grows, and derives the whole keyboard's height from the board's lower edge.
        f.origin = ui::Point(0, m_inputBGView->frame().maxY());
        f.size.width = frame().width();
        m_faceboard->setFrame(f);
        addSubview(m_faceboard);
    }

    if (m_imgCountLbl) {
        m_imgCountLbl->setCornerRadius(m_imgCountLbl->frame().width() / 2);
        m_imgCountLbl->setClipsToBounds(true);
        if (m_imgPickerView)
            m_imgPickerView->setImgCountLbl(m_imgCountLbl);
    }
    setNeedPic(m_needPic);
    if (m_initType == CommentLayout)
        setType(m_type);

    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
    if (m_initType == CommentLayout)
        observePhotos();
}

// --- Properties --------------------------------------------------------------------------------

CommentKeyBoardDelegate *CommentKeyBoard::delegate() const
{
    return m_delegate.get();
}

void CommentKeyBoard::setDelegate(CommentKeyBoardDelegate *delegate)
{
    m_delegate.set(delegate);
}

// Type 0 gives the picture toggle its plus image and opens the picture strip; type 1 hides the
// toggle and widens the text field. Other values are only stored here. The signature layout stores
// the type too but has no toggle to change, hence the early return.
void CommentKeyBoard::setType(int type)
{
    m_type = type;
    if (m_initType != CommentLayout)
        return;
    if (type == 0) {
        m_showBTN->setImage(ui::imageNamed(kCommentKeyBoardPlusImage), ui::ControlStateNormal);
        return;
    }
    if (type != 1)
        return;
    m_showBTN->setHidden(true);

    // A new, wider text view in place of the old one; the old one goes
    // quietly (its end of editing must not close the keyboard).
    ui::GrowingTextView *old = m_inputTextView;
    const double width = m_inputBGView->frame().width();
    ui::Rect textFrame = kCommentKeyBoardWideTextFrame;
    textFrame.size.width = width - kCommentKeyBoardWideTextRightGap;
    ui::GrowingTextView *wide = makeTextView(textFrame);
    // Font and insets are carried over, but text and placeholder are not, so callers set the type
    // before they fill in either. The height bounds are given again because a new text view does
    // not have them.
    wide->setFont(old->font());
    wide->setTextContainerInset(old->textContainerInset());
    wide->setMinHeight(TextMinHeight);
    wide->setMaxHeight(TextMaxHeight);
    commentKeyBoardSetHeight(wide, TextMinHeight);
    m_inputTextView = wide;
    old->setDelegate(nullptr);
    old->resignFirstResponder();
    old->removeFromSuperview();

    // The background picture takes the wider frame as well, and the face board must be pointed at
    // the new inner text view, or it would go on typing into the removed one.
    m_inputBgImageView->setFrame(textFrame);
    m_faceboard->setInputTextView(wide->internalTextView());
    m_inputBGView->addSubview(wide);
}

// The face board types into the text view by itself, so it needs the limit too. Text that is
// already longer is not cut here; textDidChange() does that at the next edit.
void CommentKeyBoard::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    m_faceboard->setMaxLength(maxLength);
}

void CommentKeyBoard::setNeedPic(bool needPic)
{
    m_needPic = needPic;
    if (m_imgBTN)
        m_imgBTN->setHidden(!needPic);
    if (m_imgLbl)
        m_imgLbl->setHidden(!needPic);
}

// The list is shared, not copied, between the caller, this keyboard and the strip. clearup()
// empties it in place, so anyone who passes in a list and wants to keep its contents must hand
// over a copy, as photosDidArrive() does.
void CommentKeyBoard::setImgsArray(photos::SharedAssetList photos)
{
    m_imgsArray = std::move(photos);
    if (m_imgPickerView)
        m_imgPickerView->setPhotoArray(m_imgsArray);
}

QString CommentKeyBoard::placeHolder() const
{
    return m_inputTextView->placeholder();
}

void CommentKeyBoard::setPlaceHolder(const QString &placeHolder)
{
    m_inputTextView->setPlaceholder(placeHolder);
}

QString CommentKeyBoard::text() const
{
    return m_inputTextView->text();
}

void CommentKeyBoard::setText(const QString &text)
{
    m_inputTextView->setText(text);
    // The text observer runs only while the keyboard is open, so the counter is brought up to date
    // here directly. The length is QString's, in UTF-16 units: a character outside the basic plane
    // counts as 2.
    showCount(text.size());
}

void CommentKeyBoard::showCount(qsizetype length)
{
    if (m_commentWordsCntLbl)
        m_commentWordsCntLbl->setText(kCommentKeyBoardCounterFormat.arg(length));
}

// The cover lies beside the keyboard in the superview and is not hidden along with it, so its
// state is copied. Otherwise a hidden keyboard would leave a cover that swallows taps on the
// screen.
void CommentKeyBoard::hiddenDidChange()
{
    if (m_bgCoverBTN)
        m_bgCoverBTN->setHidden(isHidden());
}

// --- Opening and closing -------------------------------------------------------------------------

double CommentKeyBoard::superviewHeight() const
{
    // Positions are in the superview's coordinates, so every move is computed from this height;
    // the screen's height stands in while the keyboard is not attached.
    return superview() ? superview()->bounds().height() : ui::Screen::bounds().height();
}

void CommentKeyBoard::applyEditingLook()
{
    // The key is stored, not just the colour applied, so that a later theme switch looks up the
    // editing colour again instead of the resting one.
    m_textColorKey = kCommentKeyBoardEditingTextKey;
    m_inputTextView->setTextColor(KXAppEngine::colorForColorKey(m_textColorKey));
    m_inputTextView->setFont(ui::Font::systemFont(kCommentKeyBoardTextFontSize));
    // Opened by show() as much as by a tap in the text: the signature's
    // buttons take their editing look either way.
    if (m_titleLbl)
        kxconfig::setConfigText(m_titleLbl, kCommentKeyBoardTitleKey);
    if (m_cancelBtn)
        kxconfig::setConfigNText(m_cancelBtn, kCommentKeyBoardSignatureEditingKey);
    if (m_confirmBTN)
        kxconfig::setConfigNText(m_confirmBTN, kCommentKeyBoardSignatureEditingKey);
}

void CommentKeyBoard::show()
{
    // Set before the text view becomes first responder: growingTextViewShouldBeginEditing() then
    // finds the keyboard already open and skips its own opening steps.
    m_isShow = true;
    observeTextChanges();
    // Attaching comes before editing starts, because both the cover and the move above the system
    // keyboard need the superview. If no window is found the keyboard stays unattached and
    // addCover() does nothing.
    if (!superview())
        if (ui::Window *window = commentKeyBoardMainWindow())
            window->addSubview(this);
    m_inputTextView->becomeFirstResponder();
    applyEditingLook();
    addCover();
}

void CommentKeyBoard::dismiss()
{
    // Ending the editing further down calls growingTextViewShouldEndEditing(), which calls
    // dismiss() again when no panel is open. The flag stops that second run, so the delegate is
    // told once per closing.
    if (m_dismissing)
        return;
    m_dismissing = true;
    QPointer<CommentKeyBoard> self(this);
    // The delegate hears of the closing before anything changes, and learns whether text is left.
    // It may delete the keyboard in this call, so no member may be touched afterwards until the
    // guarded pointer has been checked.
    if (CommentKeyBoardDelegate *d = delegate())
        d->commentKeyboardDismiss(!text().isEmpty());
    if (!self)
        return;
    unobserveTextChanges();
    m_inputTextView->resignFirstResponder();

    // Closed at once; the move down finishes the closing.
    removeCover();
    m_isShow = false;
    // With a superview 600 high and a bar 50 high, an always shown keyboard rests at 550 with its
    // bar still visible, and any other goes to 600, just out of view. The bar's current height is
    // used, so a bar grown by several lines stays visible in full.
    const double y = superviewHeight() - (m_alwaysShow ? m_inputBGView->frame().height() : 0);
    ui::Animation::animate(
        AnimationDuration, [this, y] { commentKeyBoardSetY(this, y); },
        [self](bool) {
            // Opened again meanwhile: it stays where the opening put it.
            if (!self || self->m_isShow)
                return;
            if (!self->m_alwaysShow)
                self->removeFromSuperview();
            else
                self->m_faceBTN->setSelected(false);
        });
    m_dismissing = false;
}

// Empties the text and the shared picture list in place, so every holder of that list sees it
// empty. The strip is given the same list again to make it show the change. dismiss() does not
// call this: unsent input survives closing.
void CommentKeyBoard::clearup()
{
    m_inputTextView->setText(QString());
    if (m_imgsArray)
        m_imgsArray->clear();
    if (m_imgPickerView)
        m_imgPickerView->setPhotoArray(m_imgsArray);
}

void CommentKeyBoard::moveTo(double y, double duration)
{
    ui::Animation::animate(duration, [this, y] { commentKeyBoardSetY(this, y); });
}

// Aligns the keyboard's lower edge with the superview's, which brings the panel below the bar
// fully into view. A keyboard 270 high in a superview 600 high goes to 330.
void CommentKeyBoard::moveUpWhole()
{
    moveTo(superviewHeight() - frame().height(), AnimationDuration);
}

// --- Dimming cover -----------------------------------------------------------------------------

void CommentKeyBoard::addCover()
{
    ui::View *host = superview();
    if (!host)
        return;
    // An existing cover is reused, so the opening paths may all call this without stacking covers.
    // The cover has the size of the whole screen: a tap beside the keyboard lands on it and closes
    // the keyboard.
    if (!m_bgCoverBTN) {
        auto *cover = new ui::Button(ui::Rect(ui::Point(0, 0), ui::Screen::bounds().size));
        cover->setBackgroundColor(m_coverColor.isValid() ? m_coverColor : QColor(Qt::transparent));
        cover->setAlpha(0);
        cover->addTarget(ui::TouchUpInside, this, [this] { dismiss(); });
        m_bgCoverBTN = cover;
    }
    ui::Button *cover = m_bgCoverBTN;
    cover->setHidden(isHidden());
    // Inserted directly below the keyboard, so the bar and panels stay usable while the views
    // beneath are blocked.
    host->insertSubviewBelowSubview(cover, this);
    ui::Animation::animate(AnimationDuration, [cover] { cover->setAlpha(1); });
}

void CommentKeyBoard::removeCover()
{
    QPointer<ui::Button> cover = m_bgCoverBTN;
    // The member is cleared before the fade starts. If the keyboard opens again during the fade,
    // addCover() makes a new cover, and the end of this fade removes only the old one.
    m_bgCoverBTN = nullptr;
    if (!cover)
        return;
    ui::Animation::animate(
        AnimationDuration, [cover] { cover->setAlpha(0); },
        [cover](bool) {
            if (cover)
                cover->removeFromSuperview();
        });
}

// --- Panels ------------------------------------------------------------------------------------

void CommentKeyBoard::onPictureToggle()
{
    if (m_showBTN->isSelected()) {
        m_imgCountLbl->setHidden(true);
        // A second tap goes back to typing. The toggle is not cleared here, because the start of
        // editing clears both toggles.
        m_inputTextView->becomeFirstResponder();
        return;
    }
    // One toggle at a time.
    m_faceBTN->setSelected(false);
    // Must be selected before the text view gives up editing. growingTextViewShouldEndEditing()
    // reads the toggles, and with neither selected it would take the end of editing for a closing
    // and dismiss the keyboard.
    m_showBTN->setSelected(true);
    if (m_type == 0) {
        m_faceboard->setHidden(true);
        m_imgPickerView->setHidden(false);
        addCover();
        moveUpWhole();
        m_inputTextView->resignFirstResponder();
        m_imgBTN->setHidden(false);
        m_imgLbl->setHidden(false);
        // The badge shows only when there is at least one picture; a list that is null or empty
        // hides it.
        m_imgCountLbl->setHidden(!(m_imgsArray && !m_imgsArray->isEmpty()));
    } else {
        m_faceboard->setHidden(false);
        m_imgPickerView->setHidden(true);
        addCover();
        moveUpWhole();
        m_inputTextView->resignFirstResponder();
    }
}

void CommentKeyBoard::onFaceToggle()
{
    if (m_showBTN)
        m_showBTN->setSelected(false);
    // Flipped before resignFirstResponder() for the same reason as in onPictureToggle(): the
    // selected toggle tells the end-of-editing callback that a panel is replacing the system
    // keyboard. That callback also stops following the system keyboard, so its way down does not
    // pull the bar along and moveUpWhole() decides the position.
    m_faceBTN->setSelected(!m_faceBTN->isSelected());
    if (!m_faceBTN->isSelected()) {
        m_inputTextView->becomeFirstResponder();
        return;
    }
    if (m_imgCountLbl)
        m_imgCountLbl->setHidden(true);
    m_inputTextView->resignFirstResponder();
    m_faceboard->setHidden(false);
    if (m_imgPickerView)
        m_imgPickerView->setHidden(true);
    addCover();
    moveUpWhole();
}

void CommentKeyBoard::onPictureButton()
{
    m_imgPickerView->setHidden(false);
    m_imgPickerView->imagePickerOnShow();
}

void CommentKeyBoard::onFullScreen()
{
    // dismiss() calls the delegate, which may delete this keyboard, hence the check before going
    // on. Closing clears neither text nor pictures, so the delegate can still read both from the
    // keyboard it is passed.
    QPointer<CommentKeyBoard> self(this);
    dismiss();
    if (!self)
        return;
    if (CommentKeyBoardDelegate *d = delegate())
        d->commentKeyboard_fullScreenButtonClickInKeyboard(this);
}

void CommentKeyBoard::onCancel()
{
    dismiss();
}

void CommentKeyBoard::onConfirm()
{
    sendRequest();
}

// The common end of all ways to send. It neither checks for empty input nor closes or clears the
// keyboard; that is left to the delegate, and without one nothing happens.
void CommentKeyBoard::sendRequest()
{
    if (CommentKeyBoardDelegate *d = delegate())
        d->commentKeyboard_sendButtonClickInKeyboard(this);
}

void CommentKeyBoard::KXFaceBoardSend()
{
    sendRequest();
}

void CommentKeyBoard::keyBoardImgSend()
{
    sendRequest();
}

// --- Text view ---------------------------------------------------------------------------------

bool CommentKeyBoard::growingTextViewShouldBeginEditing(ui::GrowingTextView &)
{
    // Editing means the system keyboard takes over from a panel, so both toggles go back. The
    // signature layout has neither, hence the checks.
    if (m_faceBTN)
        m_faceBTN->setSelected(false);
    if (m_showBTN)
        m_showBTN->setSelected(false);
    addCover();
    // False when the user taps straight into a bar that is always visible, without show(). The
    // opening steps are then made up for here.
    if (!m_isShow) {
        m_isShow = true;
        observeTextChanges();
        applyEditingLook();
    }
    // Registered before the callback allows editing, so that the system keyboard's first frame
    // change is already caught; that change is what lifts the bar.
    observeSystemKeyboard();
    return true;
}

// Stops following the system keyboard first, so the position is then set by whoever ended the
// editing. A selected toggle means a panel is taking over and the keyboard stays open; otherwise
// editing ended from elsewhere and the keyboard closes.
bool CommentKeyBoard::growingTextViewShouldEndEditing(ui::GrowingTextView &)
{
    unobserveSystemKeyboard();
    const bool panelOpen = (m_faceBTN && m_faceBTN->isSelected()) || (m_showBTN && m_showBTN->isSelected());
    if (!panelOpen)
        dismiss();
    return true;
}

bool CommentKeyBoard::growingTextViewShouldChangeTextInRange(ui::GrowingTextView &view, ui::TextRange range,
                                                             const QString &replacement)
{
    const qsizetype length = view.text().size();
    // With a limit of 20 and a text of 18, replacing 2 characters by 5 gives 21 and is refused;
    // replacing them by 4 gives 20 and passes. With 25 characters under a limit of 20, deleting
    // one gives 24, which passes as shorter, and textDidChange() then cuts the rest to the limit.
    const qsizetype result = length - range.length + replacement.size();
    // An edit that does not lengthen the text stays allowed even past the
    // limit (a limit lowered under the text): deleting must stay possible.
    return result <= m_maxLength || result < length;
}

bool CommentKeyBoard::growingTextViewShouldReturn(ui::GrowingTextView &)
{
    sendRequest();
    return true;
}

// Grows the bar with the text while the keyboard's lower edge stays where it is. For a text height
// of 60, above the minimum, the bar becomes 60 + 20 = 80 and the toggles move to 80 - 45 - 10 =
// 25, so they stay near its bottom.
void CommentKeyBoard::growingTextViewWillChangeHeight(ui::GrowingTextView &, double height)
{
    // Nothing to follow while the layout is still being built.
    if (m_initType != CommentLayout || !m_faceboard)
        return;
    // Back at one line the bar is as laid out; a grown bar keeps room below the text.
    const double bar = height <= TextMinHeight ? BarHeight : height + kCommentKeyBoardGrownBarExtra;
    commentKeyBoardSetHeight(m_inputBGView, bar);
    commentKeyBoardSetHeight(m_inputBgImageView, height);
    commentKeyBoardSetY(m_faceboard, m_inputBGView->frame().maxY());
    commentKeyBoardSetY(m_imgPickerView, m_inputBGView->frame().maxY());

    const double bottom = frame().maxY();
    ui::Rect f = frame();
    // The height is read from the face board, so the board must have been moved below the bar
    // already. The top is then placed from the old lower edge: with that at 600, a new height of
    // 330 gives 270.
    f.size.height = m_faceboard->frame().maxY();
    f.origin.y = bottom - f.size.height;
    setFrame(f);

    commentKeyBoardSetY(m_imgLbl, m_imgBTN->frame().maxY() + kCommentKeyBoardCaptionGap);
    const double toggleY =
        height <= TextMinHeight ? 0 : bar - kCommentKeyBoardToggleSize - kCommentKeyBoardToggleBottomGap;
    commentKeyBoardSetY(m_faceBTN, toggleY);
    commentKeyBoardSetY(m_showBTN, toggleY);
}

void CommentKeyBoard::textViewDidChange(ui::TextView *)
{
    // A face typed or deleted through the panel, which set the text itself.
    m_inputTextView->refreshHeight();
    // Called directly because the text observer may not be running: opening the face panel from a
    // resting bar does not register it. The limit and the counter thus hold for faces as well.
    textDidChange();
}

void CommentKeyBoard::textDidChange()
{
    const QString current = m_inputTextView->text();
    // Catches what the check before an edit does not, such as text put in by the face board. The
    // cut may end one unit short of the limit to keep a surrogate pair whole, so the counter takes
    // the length of the cut text, not the limit.
    if (current.size() > m_maxLength) {
        // Cut before a whole character: half a surrogate pair is no text.
        const QString cut = ui::TextLengthLimit::truncated(current, m_maxLength);
        m_inputTextView->setText(cut);
        m_inputTextView->refreshHeight();
        m_inputTextView->scrollRangeToVisible(m_inputTextView->selectedRange());
        // While an input method is still composing, the marked text is provisional and the counter
        // waits for the final characters. Only the counter waits; text over the limit is cut above
        // in any case.
        showCount(cut.size());
    } else if (m_inputTextView->internalTextView()->markedTextRange().isEmpty()) {
        showCount(current.size());
    }
}

// --- Observers ---------------------------------------------------------------------------------

void CommentKeyBoard::observeTextChanges()
{
    commentKeyBoardObserve(this, m_textToken, QString::fromLatin1(ui::TextView::TextDidChangeNotification),
                           [](CommentKeyBoard &self, const fnd::Notification &n) {
                               // Only the text view in use: setType(1) replaces it.
                               if (n.object.value<QObject *>() == self.m_inputTextView->internalTextView())
                                   self.textDidChange();
                           });
}

void CommentKeyBoard::unobserveTextChanges() { commentKeyBoardUnobserve(m_textToken); }

void CommentKeyBoard::observeSystemKeyboard()
{
    commentKeyBoardObserve(this, m_keyboardToken, QString::fromLatin1(ui::Keyboard::WillChangeFrameNotification),
                           [](CommentKeyBoard &self, const fnd::Notification &n) {
                               self.systemKeyboardWillChangeFrame(n);
                           });
}

void CommentKeyBoard::unobserveSystemKeyboard() { commentKeyBoardUnobserve(m_keyboardToken); }

// Runs from construction to destruction, not just while open, since the pictures may arrive while
// the keyboard is closed. No sender is given, so each living keyboard of the comment layout takes
// the list.
void CommentKeyBoard::observePhotos()
{
    commentKeyBoardObserve(this, m_photoToken, PhotoTableViewController::PhotoNotification,
                           [](CommentKeyBoard &self, const fnd::Notification &n) { self.photosDidArrive(n); });
}

void CommentKeyBoard::systemKeyboardWillChangeFrame(const fnd::Notification &notification)
{
    const ui::Keyboard::Info info = ui::Keyboard::info(notification);
    // An end frame without height gives no place to move to, so the keyboard stays where it is.
    if (!(info.endFrame.height() > 0))
        return;
    // Ends a move still under way, so that it does not compete with the new one.
    removeAllAnimations();
    const double bar = m_inputBGView->frame().height();
    // A keyboard going down ends with its top on the screen's bottom edge:
    // only a top above that edge shows it.
    const double y = info.endFrame.y() < ui::Screen::bounds().height()
                         ? superviewHeight() - info.endFrame.height() - bar
                         : superviewHeight() - (m_alwaysShow ? bar : 0);
    // The system keyboard's own duration keeps both moving together.
    moveTo(y, info.duration);
}

void CommentKeyBoard::photosDidArrive(const fnd::Notification &notification)
{
    const auto picked = notification.object.value<photos::SharedAssetList>();
    // A list of our own: the picker's stays the picker's.
    setImgsArray(photos::makeAssetList(picked ? *picked : photos::AssetList()));
}

// --- Theme -------------------------------------------------------------------------------------

void CommentKeyBoard::viewSwitchTheme()
{
    // Runs once during construction and again at each theme switch. Pictures and colours looked up
    // directly, such as the text colour, have to be fetched anew here.
    kxconfig::setConfigBackground(this, m_backgroundKey);
    m_inputTextView->setTextColor(KXAppEngine::colorForColorKey(m_textColorKey));
    // The caps keep 5 at each edge unstretched, so the input picture's border stays intact when
    // the field widens or grows by lines.
    m_inputBgImageView->setImage(ui::imageNamed(kCommentKeyBoardInputImage)
                                     .stretchable({kCommentKeyBoardInputCap, kCommentKeyBoardInputCap,
                                                   kCommentKeyBoardInputCap, kCommentKeyBoardInputCap}));
    // The branches use their layout's views without null checks, so a view added to a layout
    // function must exist before awakeFromNib() calls this. The counter is the exception, as it is
    // made later.
    if (m_initType == CommentLayout) {
        kxconfig::setConfigBackground(m_inputBGView, kCommentKeyBoardBarKey);
        kxconfig::setConfigBackground(m_line, kCommentKeyBoardLineKey);
        m_faceBTN->setImage(ui::imageNamed(kCommentKeyBoardFaceImage), ui::ControlStateNormal);
        m_faceBTN->setImage(ui::imageNamed(kCommentKeyBoardKeyboardImage), ui::ControlStateSelected);
        if (m_type == 0)
            m_showBTN->setImage(ui::imageNamed(kCommentKeyBoardPlusImage), ui::ControlStateNormal);
        m_showBTN->setImage(ui::imageNamed(kCommentKeyBoardKeyboardImage), ui::ControlStateSelected);
        m_imgBTN->setBackgroundImage(ui::imageNamed(kCommentKeyBoardPictureImage), ui::ControlStateNormal);
        m_imgBTN->setBackgroundImage(ui::imageNamed(kCommentKeyBoardPicturePressImage),
                                     ui::ControlStateHighlighted);
        m_imgCountLbl->setBackgroundColor(kxthemecolor::colorWithType(0));
        kxconfig::setConfigText(m_imgCountLbl, kCommentKeyBoardBadgeTextKey);
        m_fullScreenBTN->setImage(ui::imageNamed(kCommentKeyBoardFullScreenImage), ui::ControlStateSelected);
    } else {
        kxconfig::setConfigBackground(m_inputBGView, kCommentKeyBoardSignatureAreaKey);
        kxconfig::setConfigText(m_titleLbl, kCommentKeyBoardTitleKey);
        // The cancel button has a different colour while the keyboard is open, so a theme switch
        // during editing must not put the resting one back.
        kxconfig::setConfigNText(m_cancelBtn, m_isShow ? kCommentKeyBoardSignatureEditingKey
                                                       : kCommentKeyBoardCancelKey);
        kxconfig::setConfigNText(m_confirmBTN, kCommentKeyBoardConfirmKey);
        if (m_commentWordsCntLbl)
            kxconfig::setConfigText(m_commentWordsCntLbl, kCommentKeyBoardCounterKey);
        m_coverColor = kxthemecolor::coverBgColor();
        // A cover already on the screen was coloured when it was made, so it is recoloured here;
        // later ones take the new m_coverColor in addCover().
        if (m_bgCoverBTN)
            m_bgCoverBTN->setBackgroundColor(m_coverColor);
    }
}
