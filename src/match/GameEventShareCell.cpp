/*
 * Builds one table row and lets two methods switch it between two looks. The constructor creates
 * the views once and wires both buttons to callbacks held in the cell. showTextLive and
 * showHotHeading each set the same group of properties, callbacks included, so a reused row keeps
 * nothing from its former look. Both set the title before placeText, which measures the text
 * button to place it.
 */
#include "match/GameEventShareCell.h"

#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kShareCellLivePicture = QStringLiteral("文字直播");
const QString kShareCellSharePicture = QStringLiteral("赛事-分享");
const QString kShareCellSharePressedPicture = QStringLiteral("赛事-分享按下");
const QString kShareCellHeadingPicture = QStringLiteral("资讯_最热评论.png");
const QString kShareCellBackgroundKey = QStringLiteral("B2");
const QString kShareCellLineKey = QStringLiteral("L1");
const QString kShareCellLiveTextKey = QStringLiteral("T5");
const QString kShareCellHeadingTextKey = QStringLiteral("T4");
constexpr double kShareCellInset = 15;
constexpr double kShareCellTextGap = 10;
constexpr double kShareCellImageSide = 20;
constexpr double kShareCellShareSide = 22;
constexpr double kShareCellTextHeight = 24;
constexpr double kShareCellFont = 16;

} // namespace

GameEventShareCell::GameEventShareCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    const double w = ui::Screen::bounds().width();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    kxconfig::setConfigBackground(this, kShareCellBackgroundKey);
    contentView()->setBackgroundColor(Qt::transparent);
    // With a height of 40 the middle is 20, so the 20-point picture starts at y 10 and the
    // 22-point share button at y 9.
    const double middle = Height / 2;
    m_liveImage = new ui::ImageView(
        ui::Rect(kShareCellInset, middle - kShareCellImageSide / 2, kShareCellImageSide, kShareCellImageSide));
    m_liveImage->setImage(ui::imageNamed(kShareCellLivePicture));
    contentView()->addSubview(m_liveImage);
    m_textButton = new ui::Button();
    m_textButton->titleLabel()->setFont(ui::Font::systemFont(kShareCellFont));
    // The handler reads m_openPage at the time of the tap, so wiring once is enough for a reused
    // cell. The check is needed because calling an empty std::function throws.
    m_textButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &) {
        if (m_openPage)
            m_openPage();
    });
    contentView()->addSubview(m_textButton);
    m_shareButton = new ui::Button(ui::Rect(w - kShareCellInset - kShareCellShareSide, middle - kShareCellShareSide / 2,
                                            kShareCellShareSide, kShareCellShareSide));
    m_shareButton->setImage(ui::imageNamed(kShareCellSharePicture), ui::ControlStateNormal);
    m_shareButton->setImage(ui::imageNamed(kShareCellSharePressedPicture), ui::ControlStateHighlighted);
    m_shareButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &) {
        if (m_share)
            m_share();
    });
    contentView()->addSubview(m_shareButton);
    // The last point of the row: y 39, one point high, across the screen's width.
    auto *line = new LineView(ui::Rect(0, Height - 1, w, 1));
    line->setConfigBackground(kShareCellLineKey);
    contentView()->addSubview(line);
}

GameEventShareCell::~GameEventShareCell() = default;

void GameEventShareCell::placeText(double x)
{
    // Only the width of the fitted size is kept. The height is fixed at 24, which puts the top at
    // (40 - 24) / 2 = 8.
    m_textButton->sizeToFit();
    const double width = m_textButton->frame().width();
    m_textButton->setFrame(ui::Rect(x, (Height - kShareCellTextHeight) / 2, width, kShareCellTextHeight));
}

void GameEventShareCell::showTextLive(bool hasPage, std::function<void()> openPage, std::function<void()> share)
{
    m_openPage = std::move(openPage);
    m_share = std::move(share);
    // Without a page the picture and text go, but the share button below still shows.
    m_liveImage->setHidden(!hasPage);
    m_textButton->setHidden(!hasPage);
    m_textButton->setTitle(TextLiveTitle, ui::ControlStateNormal);
    // An empty image takes away the heading picture that showHotHeading may have left on a reused
    // cell.
    m_textButton->setBackgroundImage(ui::Image(), ui::ControlStateNormal);
    kxconfig::setConfigNText(m_textButton, kShareCellLiveTextKey);
    m_textButton->setUserInteractionEnabled(true);
    // The text starts at 15 + 20 + 10 = 45. A hidden picture keeps its frame, so the sum holds
    // without a page too.
    placeText(m_liveImage->frame().maxX() + kShareCellTextGap);
    m_shareButton->setHidden(false);
}

void GameEventShareCell::showHotHeading()
{
    // Dropping the callbacks also releases whatever they captured for the earlier row.
    m_openPage = nullptr;
    m_share = nullptr;
    m_liveImage->setHidden(true);
    m_textButton->setHidden(false);
    m_textButton->setTitle(HotHeadingTitle, ui::ControlStateNormal);
    m_textButton->setBackgroundImage(ui::imageNamed(kShareCellHeadingPicture), ui::ControlStateNormal);
    kxconfig::setConfigNText(m_textButton, kShareCellHeadingTextKey);
    // The button serves only as a label with a picture behind it here, so it takes no taps.
    m_textButton->setUserInteractionEnabled(false);
    placeText(0);
    m_shareButton->setHidden(true);
}
