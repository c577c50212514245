/*
 * Builds the anchor page once, from a room record that is there before the view loads. viewDidLoad
 * hands over to configUI, which stacks everything in one scroll view from top to bottom: each
 * piece takes its y from the finished frame of the piece above, so a step can't be moved without
 * its neighbours. The helpers addLine, addSection and addText create a view, add it to the scroll
 * view and return what the next step measures from. Sizes are design numbers scaled to the screen
 * by wp and hp.
 */
#include "match/T9AnchorDetailViewController.h"

#include "match/TNBLiveRoomData.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

namespace {

const QString kAnchorTitle = QStringLiteral("主播简介");
const QString kAnchorIntroHeading = QStringLiteral("人物介绍");
const QString kAnchorHonourHeading = QStringLiteral("历史荣誉");
const QString kAnchorPlaceholder = QStringLiteral("图片默认占位图");
const QString kAnchorTextKey = QStringLiteral("T1");
const QString kAnchorNameKey = QStringLiteral("T3");
const QString kAnchorLineKey = QStringLiteral("L2");

// The screen the sizes below are given for: at 375 by 667 both wp and hp return their argument
// unchanged.
constexpr double kDesignWidth = 375;
constexpr double kDesignHeight = 667;
// A screen this high or less is laid out as if it were kSmallScreenHeight.
constexpr double kSmallScreenLimit = 480;
constexpr double kSmallScreenHeight = 568;
constexpr double kNavigationHeight = 64;

// The unit behind a constant names the scale it must pass through. Those marked pt, and those with
// no unit such as the line heights, are used as they stand.
constexpr double kAvatarSide = 70;      // wp
constexpr double kAvatarTop = 31;       // hp
constexpr double kNameGap = 7;          // hp
constexpr double kNameFont = 16;        // pt
constexpr double kFirstLineGap = 32;    // hp
constexpr double kFirstLineHeight = 0.5;
constexpr double kMarkX = 12;           // wp
constexpr double kMarkGap = 15;         // hp
constexpr double kMarkWidth = 2;        // wp
constexpr double kMarkHeight = 18;      // hp
constexpr double kHeadingGap = 4;       // wp
constexpr double kHeadingRise = 2;      // hp
constexpr double kHeadingFont = 17;     // pt
constexpr double kTextGap = 11;         // hp
constexpr double kTextWidth = 344;      // wp
constexpr double kTextFont = 12;        // pt
constexpr double kIntroLineSpace = 13;  // hp
constexpr double kHonourLineSpace = 19; // hp
constexpr double kSecondLineGap = 25;   // hp
constexpr double kSecondLineHeight = 1;
constexpr double kContentBottom = 30;   // hp

// Scales by width: on a screen 414 wide, wp(70) is 70 * 414 / 375 = 77.28.
double wp(double n)
{
    return n * ui::Screen::bounds().width() / kDesignWidth;
}

// Scales by height, with short screens raised to 568 first: on a screen 480 high, hp(31) is 31 *
// 568 / 667, about 26.4, where the real height would give 22.3.
double hp(double n)
{
    const double height = ui::Screen::bounds().height();
    return n * (height <= kSmallScreenLimit ? kSmallScreenHeight : height) / kDesignHeight;
}

} // namespace

// A null record is replaced by an empty one, so m_liveRoomData is never null after construction
// and configUI reads its fields without a check. The condition is evaluated before the move, so
// the test still sees the caller's pointer.
T9AnchorDetailViewController::T9AnchorDetailViewController(std::shared_ptr<TNBLiveRoomData> liveRoomData)
    : m_liveRoomData(liveRoomData ? std::move(liveRoomData) : std::make_shared<TNBLiveRoomData>())
{
}

T9AnchorDetailViewController *T9AnchorDetailViewController::initWithLiveRoomData(
    std::shared_ptr<TNBLiveRoomData> liveRoomData)
{
    return new T9AnchorDetailViewController(std::move(liveRoomData));
}

// The line spacing goes in as given, so callers scale it with hp first. The colour is looked up
// while the string is built; the name and the headings pass their colour key to setConfigText
// instead.
ui::AttributedString T9AnchorDetailViewController::creatAttributedStringWithString(const QString &text,
                                                                                   double lineSpace)
{
    ui::ParagraphStyle paragraph;
    paragraph.firstLineHeadIndent = 0;
    paragraph.lineSpacing = lineSpace;
    return ui::AttributedString(
        text, ui::TextAttributes{.font = ui::Font::systemFont(kTextFont),
                                 .foregroundColor = kxcolor::kx_colorWithHexString(KXAppEngine::stringForColorKey(kAnchorTextKey)),
                                 .paragraphStyle = paragraph});
}

void T9AnchorDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The views are filled from the record here and nowhere else, so a field changed afterwards
    // doesn't reach the screen.
    configUI();
}

void T9AnchorDetailViewController::configUI()
{
    setTitle(kAnchorTitle);
    const ui::Rect screen = ui::Screen::bounds();
    // The height leaves out the 64 points of the navigation area, which are not scaled: a screen
    // 667 high gives a scroll view of 603.
    m_scrollView = new ui::ScrollView(ui::Rect(0, 0, screen.width(), screen.height() - kNavigationHeight));
    m_scrollView->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_scrollView);

    // Width and height both come from wp. With hp for the height the avatar would stop being
    // square on screens of other proportions, and half the side as corner radius would no longer
    // give a circle.
    const double side = wp(kAvatarSide);
    m_avatar = new ui::ImageView();
    m_avatar->setFrame(ui::Rect((view()->bounds().width() - side) / 2, hp(kAvatarTop), side, side));
    m_avatar->setCornerRadius(side / 2);
    m_avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture that isn't square reach past the frame; clipping cuts it to the
    // round outline.
    m_avatar->setClipsToBounds(true);
    kxwebimage::kx_setImageWithURL(m_avatar, kxwebimage::urlWithString(m_liveRoomData->source_anchor_head_cover),
                                   ui::imageNamed(kAnchorPlaceholder));
    m_scrollView->addSubview(m_avatar);

    m_name = new ui::Label();
    m_name->setText(m_liveRoomData->anchor);
    m_name->setFont(ui::Font::systemFont(kNameFont));
    kxconfig::setConfigText(m_name, kAnchorNameKey);
    m_name->setBackgroundColor(Qt::transparent);
    // Measures the label, so text and font must be set before it. The next step keeps the measured
    // size and only moves the label: 60 wide on a screen of 375 gives x = 157.5.
    m_name->sizeToFit();
    m_name->setFrame(ui::Rect((screen.width() - m_name->frame().width()) / 2, m_avatar->frame().maxY() + hp(kNameGap),
                              m_name->frame().width(), m_name->frame().height()));
    m_scrollView->addSubview(m_name);

    // From here each y is the bottom of the view above plus a scaled gap. At 375 by 667 the avatar
    // ends at 31 + 70 = 101, the name starts at 108, and this line stands 32 below the name's
    // bottom.
    m_firstLine = addLine(m_name->frame().maxY() + hp(kFirstLineGap), kFirstLineHeight);
    m_firstMark = addSection(m_firstLine->frame().maxY() + hp(kMarkGap), kAnchorIntroHeading);
    m_description = addText(m_firstMark, m_liveRoomData->anchor_description, hp(kIntroLineSpace));
    m_secondLine = addLine(m_description->frame().maxY() + hp(kSecondLineGap), kSecondLineHeight);
    m_secondMark = addSection(m_secondLine->frame().maxY() + hp(kMarkGap), kAnchorHonourHeading);
    m_honours = addText(m_secondMark, m_liveRoomData->honor_history, hp(kHonourLineSpace));
    // Comes last because the scrollable height depends on the measured height of the honours text.
    // With no honours that label is 0 high and the content ends 30 hp below its top.
    m_scrollView->setContentSize(ui::Size(screen.width(), m_honours->frame().maxY() + hp(kContentBottom)));
}

// Both arguments are final screen values: the caller scales y, and the height stays unscaled so
// the line is equally thin on every screen.
ui::View *T9AnchorDetailViewController::addLine(double y, double height)
{
    auto *line = new ui::View(ui::Rect(0, y, ui::Screen::bounds().width(), height));
    kxconfig::applyConfigBackground(line, kAnchorLineKey);
    m_scrollView->addSubview(line);
    return line;
}

// Returns the coloured mark and not the heading, because addText takes its left edge and its top
// from the mark.
ui::View *T9AnchorDetailViewController::addSection(double y, const QString &heading)
{
    auto *mark = new ui::View(ui::Rect(wp(kMarkX), y, wp(kMarkWidth), hp(kMarkHeight)));
    kxconfig::applyConfigBackground(mark, kAnchorLineKey);
    m_scrollView->addSubview(mark);
    auto *title = new ui::Label();
    title->setText(heading);
    title->setFont(ui::Font::systemFont(kHeadingFont));
    kxconfig::setConfigText(title, kAnchorNameKey);
    title->setBackgroundColor(Qt::transparent);
    title->sizeToFit();
    // At 375 by 667 the mark spans x 12 to 14, so the heading starts at 18, with its top 2 above
    // the mark's.
    title->setFrame(ui::Rect(mark->frame().maxX() + wp(kHeadingGap), mark->frame().y() - hp(kHeadingRise),
                             title->frame().width(), title->frame().height()));
    m_scrollView->addSubview(title);
    return mark;
}

// Returns a label even for empty text, since configUI reads its bottom edge to place what follows.
ui::Label *T9AnchorDetailViewController::addText(const ui::View *mark, const QString &text, double lineSpace)
{
    auto *label = new ui::Label();
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // The top left corner and the width are fixed here; the height starts at 0 and grows only if
    // there is text.
    const ui::Rect slot(mark->frame().x(), mark->frame().maxY() + hp(kTextGap), wp(kTextWidth), 0);
    label->setFrame(slot);
    // Nothing to say takes no room: the next line follows at its own gap.
    if (!text.isEmpty()) {
        label->setAttributedText(creatAttributedStringWithString(text, lineSpace));
        // The width is the fixed side of the measurement and only the fitted height is used, so a
        // short text still has a label of full width.
        const ui::Size fitted = label->sizeThatFits(ui::Size(slot.width(), 0));
        label->setFrame(ui::Rect(slot.x(), slot.y(), slot.width(), fitted.height));
    }
    m_scrollView->addSubview(label);
    return label;
}
