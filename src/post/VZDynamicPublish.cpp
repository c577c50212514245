/*
 * Runs a text editor whose button bar, emoji board, picture board and keyboard share the lower
 * part of the screen. viewDidLoad settles which buttons exist, and initUI then builds the text
 * view, the bar and the boards, later steps using earlier ones. Edits pass a length check and are
 * then restyled to colour topic tags, with m_feedIndex carrying the cursor across the rewrite and
 * m_olderText the text to fall back on. Two flags say whether a board has taken the keyboard's
 * place, and the layout methods depend on them. m_getDataHandl is -1 while no request runs, which
 * decides what the back button does.
 */
#include "post/VZDynamicPublish.h"

#include "post/FeedRanggeModel.h"

#include "comment/KXFaceboard.h"
#include "community/HotTopicListVC.h"
#include "community/model/FeedDynamicTopicData.h"
#include "community/model/HotDynamicTopicData.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXFadeColorButton.h"
#include "core/kxconfig.h"
#include "network/KXRequestManager.h"
#include "widgets/KXAlertView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

namespace {

// ---- colours, pictures, texts -------------------------------------------------------------
const QString kPublishBackgroundKey = QStringLiteral("B2");
const QString kPublishTextKey = QStringLiteral("T3");
const QString kPublishPlaceholderKey = QStringLiteral("T2");
const QString kPublishTopicKey = QStringLiteral("T18");
const QString kPublishSendNormalKey = QStringLiteral("T11");
const QString kPublishSendDisabledKey = QStringLiteral("T8");
const QString kPublishBarKey = QStringLiteral("B13");
const QString kPublishBarLineKey = QStringLiteral("L2");
const QString kPublishBoardKey = QStringLiteral("B3");
const QString kPublishTopicImage = QStringLiteral("动态-链接");
const QString kPublishTopicSelectedImage = QStringLiteral("动态-链接-选中");
const QString kPublishSelectedFormat = QStringLiteral("%1-选中");
const QString kPublishEmojiSelectedImage = QStringLiteral("keyboardIcon");
const QString kPublishBackImage = QStringLiteral("返回");
const QString kPublishBackPressedImage = QStringLiteral("返回press");
const QString kPublishTitle = QStringLiteral("发表动态");
const QString kPublishReplyTitle = QStringLiteral("回复");
const QString kPublishSend = QStringLiteral("发表");
const QString kPublishReply = QStringLiteral("回复");
const QString kPublishTagFormat = QStringLiteral("#%1#");
const QString kPublishCancel = QStringLiteral("取消");
const QString kPublishGiveUp = QStringLiteral("放弃");
const QString kPublishTopicEvent = QStringLiteral("publish_topic");

// ---- metrics (W screen width, H screen height, V the view's height) -------------------------
constexpr double kPublishSendSide = 40;
constexpr double kPublishSendFontSize = 15;
constexpr double kPublishBackWidth = 44;
constexpr double kPublishTextFontSize = 16;
constexpr double kPublishTextWidthShare = 0.93;
constexpr double kPublishTextTopShare = 0.04;
// Taken off the screen height to find the foot of the page: H - 64 is where the bar ends and the
// boards wait when nothing is up.
constexpr double kPublishBars = 64;
constexpr double kPublishBarsWithTopic = 74;
constexpr double kPublishTextStartCut = 63.75 - 15;
constexpr double kPublishTextKeyboardCut = 46.875;
constexpr double kPublishTextBoardCut = 84 + 63.75 - 15;
constexpr double kPublishTextDownCut = 37.5 + 47.625;
constexpr double kPublishTextKeyboardDownCut = 74 + 63.75;
constexpr double kPublishButtonWidth = 60;
constexpr double kPublishTopLine = 0.5;
constexpr double kPublishBottomLine = 1;
constexpr double kPublishTopicX = 11.25;
constexpr double kPublishTopicWidth = 351;
constexpr double kPublishTopicHeightShare = 0.117333;
constexpr double kPublishEmojiBoardMaxLength = 100000;
constexpr double kPublishAnimation = 0.25;

double publishW() { return ui::Screen::bounds().width(); }
double publishH() { return ui::Screen::bounds().height(); }

// The first `units` UTF-16 units, never ending inside a surrogate pair.
QString publishHead(const QString &text, qsizetype units)
{
    if (units <= 0)
        return {};
    if (units >= text.size())
        return text;
    // A character outside the basic plane takes two units: cutting "a" plus such an emoji to 2
    // units would keep half of the emoji, so the cut goes back to 1 and gives "a".
    if (text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

void publishSetY(ui::View *view, double y)
{
    // Null is accepted so that board() and pictureContainer() can be passed on unchecked, as they
    // are null for a button without a board.
    if (!view)
        return;
    ui::Rect frame = view->frame();
    frame.origin.y = y;
    view->setFrame(frame);
}

void publishSetHeight(ui::View *view, double height)
{
    if (!view)
        return;
    ui::Rect frame = view->frame();
    frame.size.height = height;
    view->setFrame(frame);
}

} // namespace

VZDynamicPublish::VZDynamicPublish() = default;

VZDynamicPublish::VZDynamicPublish(bool haveFeed) : m_haveFeed(haveFeed) {}

VZDynamicPublish::VZDynamicPublish(std::shared_ptr<FeedDynamicTopicData> topic)
    : m_haveFeed(true), m_topicData(std::move(topic))
{
    // The label is made here and not with the rest of the page, since its presence is what tells
    // initContentUI, topicHeight and postRequest that the topic is fixed. Its height is 0.117333
    // of the width, about 44 at 375. A null topic gives the bare text "##".
    const double w = publishW();
    m_topicLabel = new BaseLabel(ui::Rect(kPublishTopicX, 0, kPublishTopicWidth, kPublishTopicHeightShare * w));
    m_topicLabel->setFont(ui::Font::systemFont(kPublishTextFontSize));
    m_topicLabel->setNumberOfLines(1);
    m_topicLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_topicLabel->setText(kPublishTagFormat.arg(m_topicData ? m_topicData->title : QString()));
}

VZDynamicPublish::VZDynamicPublish(QString parentID, QString topicID, QString toUserID, QString content,
                                   photos::AssetList imageArray)
{
    m_paraID = std::move(parentID);
    m_toUserID = std::move(toUserID);
    setTopicID(topicID);
    markReply();
    if (!KXCommons::judgeNil(content))
        m_contentString = std::move(content);
    setImageArray(imageArray);
}

VZDynamicPublish::~VZDynamicPublish()
{
    // A label never added to a view is still this screen's.
    if (m_topicLabel && !m_topicLabel->superview())
        delete m_topicLabel;
}

bool VZDynamicPublish::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZDynamicPublish, ui::ViewController>(QStringLiteral("VZDynamicPublish"));
    return registered;
}

// The flag is kept apart from the ids: setting an id marks a reply even when the id is empty, and
// nothing here takes the mark back. It must be set before the view loads, because viewDidLoad and
// initUI read it for the buttons and titles.
void VZDynamicPublish::markReply() { m_reply = true; }

void VZDynamicPublish::setParentID(const QString &parentID)
{
    m_paraID = parentID;
    markReply();
}

void VZDynamicPublish::setTopicID(const QString &topicID)
{
    m_topicID = topicID;
    markReply();
}

void VZDynamicPublish::setToUserID(const QString &toUserID)
{
    m_toUserID = toUserID;
    markReply();
}

QString VZDynamicPublish::content() const { return m_content ? m_content->text() : m_contentString; }

void VZDynamicPublish::setContent(const QString &content)
{
    // Only stored: a text view already built is not touched by this call, which
    // setContentImageArray makes up for.
    if (!KXCommons::judgeNil(content))
        m_contentString = content;
}

void VZDynamicPublish::setImageArray(const photos::AssetList &imageArray)
{
    // An empty list is ignored and does not clear the pictures.
    if (!imageArray.isEmpty())
        m_photoArray = imageArray.mid(0, MaxPictures);
}

void VZDynamicPublish::setContentImageArray(const QString &content, const photos::AssetList &imageArray)
{
    // Stored first, because building the view makes initUI copy the stored text in. For a view
    // that existed before, the test below fills the text view only while it is empty, so typed
    // text is not overwritten.
    setContent(content);
    // Builds the view when it is not built yet.
    kxconfig::setConfigBackground(view(), kPublishBackgroundKey);
    if (m_content && !m_contentString.isEmpty() && m_content->text().isEmpty())
        m_content->setText(m_contentString);
    if (!imageArray.isEmpty()) {
        m_photoArray = imageArray.mid(0, MaxPictures);
        addPhotoFunc(nullptr);
    }
}

ui::Button *VZDynamicPublish::controlButton(const QString &name) const
{
    // A button's tag is ButtonTagBase plus its place in m_btnarray, so that list must not be
    // reordered once the bar is built. The result is null for a name that is not in the list.
    const qsizetype index = m_btnarray.indexOf(name);
    if (index < 0 || !m_controlView)
        return nullptr;
    return dynamic_cast<ui::Button *>(m_controlView->viewWithTag(ButtonTagBase + int(index)));
}

ui::View *VZDynamicPublish::board(int index)
{
    // Asks isViewLoaded first, as view() would build the page as a side effect.
    return isViewLoaded() ? view()->viewWithTag(BoardTagBase + index) : nullptr;
}

ui::View *VZDynamicPublish::pictureContainer()
{
    return isViewLoaded() ? view()->viewWithTag(PictureBoardTag) : nullptr;
}

double VZDynamicPublish::topicHeight() const { return m_topicLabel ? m_topicLabel->frame().height() : 0; }

// ---- building ---------------------------------------------------------------------------------

void VZDynamicPublish::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    kxconfig::setConfigBackground(view(), kPublishBackgroundKey);
    m_getDataHandl = -1;
    m_postImageIdArray.clear();
    // A reply without its post takes no pictures.
    m_btnarray = m_reply && m_topicID.isEmpty() ? QStringList{EmojiButton} : QStringList{EmojiButton, PictureButton};
    // Added last, which keeps the emoji button at 0; keyboardValueChange looks for the emoji board
    // at BoardTagBase itself and relies on that. A new post on a topic gets emoji, picture and
    // topic at 0, 1 and 2.
    if (m_haveFeed && !m_btnarray.contains(TopicButton))
        m_btnarray << TopicButton;
    initUI();
}

void VZDynamicPublish::initUI()
{
    const bool reply = m_reply;
    m_rightbutton = new KXFadeColorButton(ui::Rect(0, 0, kPublishSendSide, kPublishSendSide));
    m_rightbutton->titleLabel()->setFont(ui::Font::systemFont(kPublishSendFontSize));
    m_rightbutton->setTitle(reply ? kPublishReply : kPublishSend, ui::ControlStateNormal);
    m_rightbutton->addTarget(ui::TouchUpInside, this, [this] { publishDynm(); });
    setTitle(reply ? kPublishReplyTitle : kPublishTitle);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_rightbutton));
    navigationItem()->setHidesBackButton(true);

    if (m_topicLabel)
        view()->addSubview(m_topicLabel);
    // The order matters: the face board is given m_content, and the picture badge is put on a
    // button found in the bar, so text and bar come before the boards. Colours come last, since
    // they go over what has been built.
    initContentUI();
    initControlBar();
    initBoards();
    applyColors();
    m_rightbutton->setEnabled(false);
    // The view may not be on screen yet, so viewDidAppear asks for the keyboard again.
    m_content->becomeFirstResponder();

    if (!m_photoArray.isEmpty())
        addPhotoFunc(nullptr);
    if (!m_contentString.isEmpty())
        m_content->setText(m_contentString);
    checkparm();

    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    const QPointer<VZDynamicPublish> self(this);
    center.addObserver(this, QStringLiteral("photo"), {}, nullptr, [self](const fnd::Notification &n) {
        if (self)
            self->addPhotoFunc(&n);
    });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::WillChangeFrameNotification), {}, nullptr,
                       [self](const fnd::Notification &n) {
                           if (self)
                               self->keyboardValueChange(n);
                       });
}

void VZDynamicPublish::initContentUI()
{
    const double w = publishW();
    const double h = publishH();
    // At a width of 375 the text view is 348.75 wide and starts at 13.125; its top is 15, or just
    // under the label when there is a topic. The height leaves room for a board, and the later
    // layouts replace it.
    const double t = topicHeight();
    const double top = m_topicLabel ? t : kPublishTextTopShare * w;
    const double height = m_topicLabel ? h - BoardHeight - kPublishBarsWithTopic - kPublishTextStartCut - t
                                       : h - BoardHeight - kPublishBars - kPublishTextStartCut;
    const double width = kPublishTextWidthShare * w;
    m_content = new ui::TextView(ui::Rect((w - width) / 2, top, width, height));
    m_content->setFont(ui::Font::systemFont(kPublishTextFontSize));
    m_content->setBackgroundColor(Qt::transparent);
    m_content->setPlaceholder(Placeholder);
    m_content->setShouldChangeText(this, [this](ui::TextRange range, const QString &text) {
        return textViewShouldChangeTextInRange(range, text);
    });
    m_content->setDidChange(this, [this] { textViewDidChange(m_content); });
    m_content->setDidBeginEditing(this, [this] { deselectControlButtons(); });
    // The text observer: every change, text set from code included.
    connect(m_content, &ui::TextView::textChanged, this, [this] { checkparm(); });
    view()->addSubview(m_content);
}

void VZDynamicPublish::initControlBar()
{
    const double w = publishW();
    const double v = view()->bounds().height();
    m_controlView = new ui::View(ui::Rect(0, v - ControlBarHeight, w, ControlBarHeight));
    // At the bottom of the view, also once the view takes its place under the bars.
    m_controlView->setAutoresizingMask(ui::FlexibleTopMargin);
    view()->addSubview(m_controlView);
    auto *top = new ui::View(ui::Rect(0, 0, w, kPublishTopLine));
    auto *bottom = new ui::View(ui::Rect(0, ControlBarHeight - kPublishBottomLine, w, kPublishBottomLine));
    m_controlView->addSubview(top);
    m_controlView->addSubview(bottom);
    m_lines = {top, bottom};
    for (int i = 0; i < m_btnarray.size(); ++i) {
        auto *button = new ui::Button(ui::Rect(kPublishButtonWidth * i, 0, kPublishButtonWidth, ControlBarHeight));
        button->setTag(ButtonTagBase + i);
        button->addTarget(ui::TouchUpInside, this, [this, button] { btnValueChange(button); });
        m_controlView->addSubview(button);
    }
}

void VZDynamicPublish::initBoards()
{
    const double w = publishW();
    const double y = publishH() - BoardHeight - kPublishBars;
    for (int i = 0; i < m_btnarray.size(); ++i) {
        // Its index is skipped and not closed up, so board(i) still goes with m_btnarray.at(i) and
        // is null for the topic button.
        if (m_btnarray.at(i) == TopicButton)
            continue;
        auto *board = new ui::ScrollView(ui::Rect(0, y, w, BoardHeight));
        board->setTag(BoardTagBase + i);
        board->setHidden(true);
        view()->addSubview(board);
        if (m_btnarray.at(i) == EmojiButton) {
            m_faceBoard = KXFaceboard::faceboard();
            m_faceBoard->setInputTextView(m_content);
            m_faceBoard->sendBtn()->setHidden(true);
            m_faceBoard->setDelegate(this);
            m_faceBoard->setMaxLength(int(kPublishEmojiBoardMaxLength));
            ui::Rect frame = m_faceBoard->frame();
            frame.origin = ui::Point(0, 0);
            m_faceBoard->setFrame(frame);
            board->addSubview(m_faceBoard);
        } else if (m_btnarray.at(i) == PictureButton) {
            initImageBoard(board);
        }
    }
}

void VZDynamicPublish::applyColors()
{
    kxconfig::setConfigBackground(view(), kPublishBackgroundKey);
    if (m_topicLabel)
        kxconfig::setConfigText(m_topicLabel, kPublishTopicKey);
    if (m_content) {
        m_content->setTextColor(KXAppEngine::colorForColorKey(kPublishTextKey));
        m_content->setPlaceholderColor(KXAppEngine::colorForColorKey(kPublishPlaceholderKey));
    }
    if (m_rightbutton) {
        m_rightbutton->setTitleColor(KXAppEngine::arrayForColorKey(kPublishSendNormalKey), ui::ControlStateNormal);
        m_rightbutton->setTitleColor(KXAppEngine::arrayForColorKey(kPublishSendDisabledKey), ui::ControlStateDisabled);
    }
    if (m_controlView)
        kxconfig::setConfigBackground(m_controlView, kPublishBarKey);
    for (const QPointer<ui::View> &line : m_lines) {
        if (line)
            kxconfig::setConfigBackground(line, kPublishBarLineKey);
    }
    for (int i = 0; i < m_btnarray.size(); ++i) {
        auto *button = controlButton(m_btnarray.at(i));
        if (!button)
            continue;
        const QString &name = m_btnarray.at(i);
        // btnValueChange opens the picker without selecting this button, so the highlighted
        // picture is the one a tap shows; the other buttons rely on their selected state instead.
        if (name == TopicButton) {
            button->setImage(ui::imageNamed(kPublishTopicImage), ui::ControlStateNormal);
            button->setImage(ui::imageNamed(kPublishTopicSelectedImage), ui::ControlStateHighlighted);
            button->setImage(ui::imageNamed(kPublishTopicSelectedImage), ui::ControlStateSelected);
        } else {
            button->setImage(ui::imageNamed(name), ui::ControlStateNormal);
            button->setImage(ui::imageNamed(name == EmojiButton ? kPublishEmojiSelectedImage
                                                                : kPublishSelectedFormat.arg(name)),
                             ui::ControlStateSelected);
        }
        if (ui::View *b = board(i))
            kxconfig::setConfigBackground(b, kPublishBoardKey);
    }
    if (ui::View *container = pictureContainer())
        kxconfig::setConfigBackground(container, kPublishBoardKey);
    if (m_imageScroll && m_imageScroll->superview())
        m_imageScroll->superview()->setBackgroundColor(Qt::transparent);
    // The colours are part of the styled text, so a new theme needs the text styled again.
    if (m_content)
        checkContentHaveFeed(m_content->text());
}

void VZDynamicPublish::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (isViewLoaded())
        applyColors();
}

// ---- appearing and leaving ---------------------------------------------------------------------------

void VZDynamicPublish::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Back from the topic picker: the keyboard comes back (once the view is
    // on screen again, when it is not yet).
    if (m_pushToTopic && m_content->becomeFirstResponder())
        m_pushToTopic = false;
    // A swipe back would leave without onBack's question, so the pan is off while the page shows;
    // viewWillDisappear turns it on again for the other pages of the same controller.
    if (auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(navigationController());
        navigation && navigation->pan())
        navigation->pan()->setEnabled(false);
}

void VZDynamicPublish::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    auto *back = new ui::Button(ui::Rect(0, 0, kPublishBackWidth, kPublishBackWidth));
    back->setImage(ui::imageNamed(kPublishBackImage), ui::ControlStateNormal);
    back->setImage(ui::imageNamed(kPublishBackPressedImage), ui::ControlStateHighlighted);
    back->addTarget(ui::TouchUpInside, this, [this] { onBack(); });
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(back));
    // The keyboard opens at once: the first time the text view is on screen.
    if (!m_appeared || m_pushToTopic) {
        m_appeared = true;
        m_pushToTopic = false;
        m_content->becomeFirstResponder();
    }
}

void VZDynamicPublish::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(navigationController());
        navigation && navigation->pan())
        navigation->pan()->setEnabled(true);
}

void VZDynamicPublish::onBack()
{
    m_content->resignFirstResponder();
    // While a request runs, the back button cancels it and stays on the page; a second tap can
    // then leave. The mark and the freed handle are set before cancelRequest, so a failure
    // callback that comes during that call already finds them; hence the copy of the handle.
    if (m_getDataHandl != -1) {
        const int handle = m_getDataHandl;
        m_cancelled = true;
        m_getDataHandl = -1;
        KXRequestManager::cancelRequest(handle);
        return;
    }
    if (m_content->text().isEmpty() && m_photoArray.isEmpty()) {
        leave();
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(LeaveQuestion, QString());
    alert->addButton(kPublishCancel, {});
    const QPointer<VZDynamicPublish> self(this);
    alert->addButton(kPublishGiveUp, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->leave();
    });
    alert->show();
}

void VZDynamicPublish::leave()
{
    ui::NavigationController *navigation = navigationController();
    // A page made for a topic is taken as presented, the others as pushed. If it sits in a
    // navigation controller, that controller's presenter does the dismissing, so the page goes
    // with its whole stack.
    if (m_topicData) {
        if (navigation && navigation->presentingViewController())
            navigation->presentingViewController()->dismissViewControllerAnimated(true);
        else
            dismissViewControllerAnimated(true);
        return;
    }
    if (navigation)
        navigation->popViewControllerAnimated(true);
}

// ---- the text --------------------------------------------------------------------------------------------

bool VZDynamicPublish::textViewShouldChangeTextInRange(ui::TextRange range, const QString &text)
{
    const qsizetype length = m_content->text().size();
    const qsizetype r = text.size();
    const bool composing = !m_content->markedText().isEmpty();
    // The placeholder answers for the text the edit leaves.
    m_content->setPlaceholder(length - range.length + r != 0 ? QString() : Placeholder);
    if (range.length >= 2 && text.isEmpty())
        return true;
    // At the limit, one unit typed at the cursor is still let in; textViewDidChange then finds the
    // text too long, shows the message and puts m_olderText back. Longer insertions are refused
    // here without a message, and a selection can be replaced only by one unit while composing.
    if (length >= TextLimit && !text.isEmpty()) {
        if (range.length == 0)
            return r == 1;
        return composing && r == 1;
    }
    // Catches a paste that would end past the limit. With L for TextLimit, a text of L - 3 and
    // five units pasted at its end, the room is 3, so three units go in and the cursor ends behind
    // them. False is returned because the text has already been written. An insertion further
    // forward that ends before L but makes the text too long passes, and textViewDidChange undoes
    // it.
    if (range.location + r > TextLimit && !composing) {
        // What fits goes in at the cursor in place of the selection.
        const QString head = publishHead(text, TextLimit - (length - range.length));
        const QString now = m_content->text();
        const QString cut = now.left(range.location) + head + now.mid(range.location + range.length);
        // Set before checkContentHaveFeed, which takes the selection from it.
        m_feedIndex = ui::TextRange(int(range.location + head.size()), 0);
        m_olderText = cut;
        checkContentHaveFeed(cut);
        return false;
    }
    m_feedIndex = ui::TextRange(range.location, int(r));
    return true;
}

void VZDynamicPublish::textViewDidChange(ui::TextView *textView)
{
    if (!textView)
        return;
    // Marked text is still being composed by an input method. Replacing the text now would break
    // the composition, so limit, colouring and m_olderText wait for a change that leaves no marked
    // text.
    if (!textView->markedText().isEmpty()) {
        textView->scrollRangeToVisible(textView->selectedRange());
        return;
    }
    if (textView->text().size() > TextLimit) {
        ui::Toast::showInfo(TooLongFormat.arg(TextLimit));
        textView->setText(m_olderText);
    }
    m_olderText = textView->text();
    // Read before the restyling, which replaces the text and then puts the selection back from
    // m_feedIndex.
    m_feedIndex = textView->selectedRange();
    checkContentHaveFeed(m_olderText);
    checkparm();
}

void VZDynamicPublish::checkContentHaveFeed(const QString &text)
{
    if (!m_content)
        return;
    // Cuts what it writes as well as colouring it, so text handed in by insertTopic is held to
    // TextLimit and can lose its end.
    const QString cut = publishHead(text, TextLimit);
    const QColor plain = KXAppEngine::colorForColorKey(kPublishTextKey);
    const QColor topic = KXAppEngine::colorForColorKey(kPublishTopicKey);
    ui::AttributedString styled(cut, {.font = ui::Font::systemFont(kPublishTextFontSize), .foregroundColor = plain});
    // TextRange takes a start and a length, so endIndex() is used as the run's length here,
    // whatever its name says.
    for (const FeedRanggeModel &run : FeedRanggeModel::runsInText(cut))
        styled.addAttributes({.foregroundColor = topic}, ui::TextRange(int(run.startIndex()), int(run.endIndex())));
    m_content->setTextColor(plain);
    m_content->setAttributedText(styled);
    // The saved selection may reach past the cut text, so it is clamped first.
    const ui::TextRange selection = m_feedIndex.clampedTo(int(cut.size()));
    m_content->setSelectedRange(selection);
    m_content->scrollRangeToVisible(selection);
}

void VZDynamicPublish::checkparm()
{
    // Either text or pictures are enough to send. Runs at text changes and after addPhotoFunc or
    // removePicture has changed the pictures, and does nothing until both button and text view
    // exist.
    if (m_rightbutton && m_content)
        m_rightbutton->setEnabled(!m_content->text().isEmpty() || !m_photoArray.isEmpty());
}

// ---- topics ------------------------------------------------------------------------------------------------

void VZDynamicPublish::pickTopic()
{
    m_content->resignFirstResponder();
    analytics::AnalyticsClient::shared().event(kPublishTopicEvent);
    auto *picker = new HotTopicListVC;
    const QPointer<VZDynamicPublish> self(this);
    picker->setHotTopic([self](const std::shared_ptr<HotDynamicTopicData> &topic) {
        if (self && topic)
            self->insertTopic(*topic);
    });
    // Tells viewWillAppear and viewDidAppear to bring the keyboard back on return, so it must be
    // set before the push.
    m_pushToTopic = true;
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(picker, true);
    else
        delete picker;
}

void VZDynamicPublish::insertTopic(const HotDynamicTopicData &topic)
{
    // The tag goes in before a selection and replaces nothing. With "hello", the cursor at 2 and
    // title "A", the text becomes "he#A#llo" and the cursor 2 + 3 = 5, behind the tag; m_feedIndex
    // has to be set before the restyling reads it.
    const int s = m_content->selectedRange().location;
    const QString tag = kPublishTagFormat.arg(topic.title);
    const QString text = m_content->text();
    m_feedIndex = ui::TextRange(s + int(tag.size()), 0);
    checkContentHaveFeed(text.left(s) + tag + text.mid(s));
    // A later edit past the limit goes back to this text, the tag in it.
    m_olderText = m_content->text();
}

// ---- boards and keyboard -------------------------------------------------------------------------------

void VZDynamicPublish::btnValueChange(ui::Button *sender)
{
    if (!sender)
        return;
    const int tapped = sender->tag() - ButtonTagBase;
    if (tapped < 0 || tapped >= m_btnarray.size())
        return;
    if (m_btnarray.at(tapped) == TopicButton) {
        pickTopic();
        return;
    }
    const double boardY = publishH() - BoardHeight - kPublishBars;
    for (int i = 0; i < m_btnarray.size(); ++i) {
        const QString &name = m_btnarray.at(i);
        if (name == TopicButton)
            continue;
        ui::Button *button = controlButton(name);
        if (i != tapped) {
            button->setSelected(false);
            if (name == PictureButton && pictureContainer())
                pictureContainer()->setHidden(true);
            continue;
        }
        if (name == EmojiButton) {
            // Emoji works as a switch: the first tap shows the board and sends the keyboard away,
            // the second brings the keyboard back.
            if (!m_isSelectFaceBoard) {
                button->setSelected(true);
                board(i)->setHidden(false);
                // Set before focus is given up: the keyboard's going down is reported to
                // keyboardValueChange, which lowers the bar unless one of the two flags says a
                // board is up.
                m_isSelectFaceBoard = true;
                m_content->resignFirstResponder();
            } else {
                m_isSelectFaceBoard = false;
                button->setSelected(false);
                m_content->becomeFirstResponder();
            }
        } else if (name == PictureButton) {
            if (ui::View *container = pictureContainer()) {
                publishSetY(container, boardY);
                container->setHidden(false);
            }
            button->setSelected(true);
            board(i)->setHidden(false);
            m_isSelectFaceBoard = false;
        }
    }
    const QString &name = m_btnarray.at(tapped);
    const int emoji = int(m_btnarray.indexOf(EmojiButton));
    if (name == PictureButton) {
        // As with the emoji flag, this comes before the focus is given up. Without pictures the
        // picker opens straight away.
        m_isSelectImgBoard = true;
        if (ui::View *b = board(emoji))
            b->setHidden(true);
        if (!m_photoArray.isEmpty())
            m_content->resignFirstResponder();
        else
            addImageFunc();
    } else if (name == EmojiButton) {
        m_isSelectImgBoard = false;
        if (ui::View *b = board(emoji))
            b->setHidden(false);
    }
    // With the text view still in focus the keyboard is up and keyboardValueChange does the
    // placing; moving things here as well would work against it.
    if (!m_content->isFirstResponder())
        ui::Animation::animate(kPublishAnimation, [self = QPointer<VZDynamicPublish>(this)] {
            if (self)
                self->placeForBoardUp();
        });
}

void VZDynamicPublish::placeForBoardUp()
{
    const double h = publishH();
    const double boardY = h - kPublishBars - BoardHeight;
    publishSetY(m_controlView, boardY - ControlBarHeight);
    publishSetHeight(m_content, h - BoardHeight - kPublishTextBoardCut - topicHeight());
    // Pictures are moved by their container, as the strip inside is placed relative to it; moving
    // board(i) would shift the strip within the container. The topic button's null board is passed
    // over by publishSetY.
    for (int i = 0; i < m_btnarray.size(); ++i) {
        if (m_btnarray.at(i) == PictureButton)
            publishSetY(pictureContainer(), boardY);
        else
            publishSetY(board(i), boardY);
    }
}

void VZDynamicPublish::keyboardValueChange(const fnd::Notification &notification)
{
    if (!m_content)
        return;
    const ui::Keyboard::Info info = ui::Keyboard::info(notification);
    const ui::Rect end = view()->convertRectFromView(info.endFrame, nullptr);
    const double h = publishH();
    const double v = view()->bounds().height();
    const double t = topicHeight();
    // A keyboard whose top is at or below the view's foot is going away; 0.5 allows for rounding.
    // With v = 603, a top at 602.7 counts as gone and one at 350 as up.
    if (end.y() >= v - 0.5 && end.height() > 0) {
        // A board has taken the keyboard's place, so bar and text keep the position
        // placeForBoardUp gives them.
        if (m_isSelectFaceBoard || m_isSelectImgBoard)
            return;
        for (ui::View *b : {board(int(m_btnarray.indexOf(EmojiButton))), pictureContainer()}) {
            if (!b)
                continue;
            b->setHidden(true);
            publishSetY(b, h - kPublishBars);
        }
        ui::Animation::animate(kPublishAnimation, [self = QPointer<VZDynamicPublish>(this), h, t] {
            if (!self)
                return;
            publishSetY(self->m_controlView, h - kPublishBars - ControlBarHeight);
            publishSetHeight(self->m_content, h - BoardHeight - kPublishTextKeyboardDownCut - t);
        });
        return;
    }
    // Comes after the branch above, because a keyboard going down may find the focus already lost.
    // A keyboard raised for some other field moves nothing.
    if (!m_content->isFirstResponder())
        return;
    if (ui::View *emoji = view()->viewWithTag(BoardTagBase))
        emoji->setHidden(true);
    m_controlView->removeAllAnimations();
    m_content->removeAllAnimations();
    const double k = end.height();
    ui::Animation::animate(kPublishAnimation, [self = QPointer<VZDynamicPublish>(this), v, k, t] {
        if (!self)
            return;
        // The bar's lower edge meets the keyboard: with v = 603 and k = 253 it is at 350. This is
        // measured from the view's own height, not from H - 64.
        publishSetY(self->m_controlView, v - k - ControlBarHeight);
        publishSetHeight(self->m_content, v - ControlBarHeight - k - kPublishTextKeyboardCut - t);
    });
}

void VZDynamicPublish::controlBtnResignFirstResponse()
{
    if (m_content)
        m_content->resignFirstResponder();
    deselectControlButtons();
}

void VZDynamicPublish::deselectControlButtons()
{
    // Buttons and flags are reset together; with both flags down, the next notice of a keyboard
    // going away is free to lower the bar.
    for (const QString &name : m_btnarray) {
        if (ui::Button *button = controlButton(name))
            button->setSelected(false);
    }
    m_isSelectFaceBoard = false;
    m_isSelectImgBoard = false;
}

void VZDynamicPublish::touchesBegan(const ui::TouchSet &touches, const ui::Event &)
{
    // Touches inside the bar or a board that is up work that board; only
    // the rest of the screen counts as outside.
    for (ui::Touch *touch : touches) {
        const ui::Point at = touch->locationInView(view());
        std::vector<ui::View *> parts{m_controlView, pictureContainer()};
        for (int i = 0; i < m_btnarray.size(); ++i)
            parts.push_back(board(i));
        for (ui::View *part : parts) {
            if (part && !part->isHidden() && part->frame().contains(at))
                return;
        }
    }
    closeAll();
}

void VZDynamicPublish::closeAll()
{
    controlBtnResignFirstResponse();
    ui::Animation::animate(kPublishAnimation, [self = QPointer<VZDynamicPublish>(this)] {
        if (self)
            self->placeForAllDown();
    });
}

void VZDynamicPublish::placeForAllDown()
{
    const double w = publishW();
    const double h = publishH();
    publishSetY(m_controlView, h - kPublishBars - ControlBarHeight);
    // The boards are moved to H - 64, right under the bar, and not hidden; placeForBoardUp brings
    // them back up.
    for (int i = 0; i < m_btnarray.size(); ++i) {
        if (m_btnarray.at(i) == PictureButton)
            publishSetY(pictureContainer(), h - kPublishBars);
        else
            publishSetY(board(i), h - kPublishBars);
    }
    // Besides the bar's height, a page with a topic gives up 64 + 85.125 + 0.04 * W, which is
    // 164.125 at a width of 375, and the label's height on top; without a topic it gives up 74 +
    // 85.125 = 159.125.
    const double height = m_topicLabel
                              ? h - kPublishBars - ControlBarHeight - kPublishTextDownCut - topicHeight()
                                    - kPublishTextTopShare * w
                              : h - kPublishBarsWithTopic - ControlBarHeight - kPublishTextDownCut;
    publishSetHeight(m_content, height);
}
