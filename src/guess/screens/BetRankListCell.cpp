/*
 * Builds and fills one row of the ranking table. The constructor creates the views once, setData
 * pours a record into them, and layoutSubviews places them from the pictures and texts they hold
 * at that moment. So a change of rank icon or record asks for a new layout, while a colour change
 * does not. The setters can run in any order, because setData leaves the reward colour and the
 * rank icon alone.
 */
#include "guess/screens/BetRankListCell.h"

#include "guess/BetRankListDataList.h"

#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxscan.h"

#include "image/ImageViewLoading.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kRankCellBackgroundKey = QStringLiteral("B2");
const QString kRankCellTextKey = QStringLiteral("T6");
const QString kRankCellLineKey = QStringLiteral("L3");
const QString kRankCellStarPicture = QStringLiteral("星星");
const QString kRankCellNoAvatarPicture = QStringLiteral("头像无");
const QString kRankCellProfitMade = QStringLiteral("盈利：%1");
const QString kRankCellProfitToBeat = QStringLiteral("盈利需大于%1");

constexpr double kRankCellSmallFont = 12;
constexpr double kRankCellRewardFont = 15;
constexpr double kRankCellLabelWidth = 200;
// The digits sit this far above the icon's middle, not on it.
constexpr double kRankCellNumberLift = 4;
constexpr double kRankCellTextGap = 15;
// Distance of the nickname's centre above the row's middle, and of the profit line's centre below
// it.
constexpr double kRankCellTextOffset = 9;
constexpr double kRankCellIconWidth = 38.5;
constexpr double kRankCellIconHeight = 45;
constexpr double kRankCellLineHeight = 0.5;

// A frame of the view's natural size with its centre on the point.
void centreFitted(ui::View *view, ui::Size size, ui::Point centre)
{
    view->setFrame(ui::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
}

} // namespace

BetRankListCell::BetRankListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    kxconfig::setConfigBackground(this, kRankCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kRankCellBackgroundKey);
    const auto label = [](double fontSize) {
        auto *made = new ui::Label();
        made->setFont(ui::Font::systemFont(fontSize));
        made->setPreferredMaxLayoutWidth(kRankCellLabelWidth);
        kxconfig::setConfigText(made, kRankCellTextKey);
        return made;
    };
    m_rank = new ui::ImageView();
    m_playerImage = new ui::ImageView();
    // Half the side turns the square avatar into a circle; the clipping on the next line is what
    // cuts the picture to that shape.
    m_playerImage->setCornerRadius(AvatarSize / 2);
    m_playerImage->setClipsToBounds(true);
    m_selfStar = new ui::ImageView();
    m_selfStar->setImage(ui::imageNamed(kRankCellStarPicture));
    // Hidden until setData finds a record marked as the user's own.
    m_selfStar->setHidden(true);
    m_player = label(kRankCellSmallFont);
    m_point = label(kRankCellSmallFont);
    m_reward = label(kRankCellRewardFont);
    m_reward->setTextAlignment(ui::TextAlignment::Center);
    m_rankBg = new ui::ImageView();
    m_hairline = new ui::View();
    kxconfig::setConfigBackground(m_hairline, kRankCellLineKey);
    // The number stands in front of its icon.
    for (ui::View *view : {static_cast<ui::View *>(m_rankBg), static_cast<ui::View *>(m_rank),
                           static_cast<ui::View *>(m_playerImage), static_cast<ui::View *>(m_selfStar),
                           static_cast<ui::View *>(m_player), static_cast<ui::View *>(m_point),
                           static_cast<ui::View *>(m_reward), m_hairline})
        contentView()->addSubview(view);
}

BetRankListCell::~BetRankListCell() = default;

void BetRankListCell::setRewardColor(const QColor &color)
{
    m_rewardColor = color;
    m_reward->setTextColor(color);
}

void BetRankListCell::setPaipaiName(const QString &name)
{
    m_paipaiName = name;
    // An empty name must put in an empty image, not return early, or a reused row would keep the
    // icon of the place it showed before.
    m_rankBg->setImage(name.isEmpty() ? ui::Image() : ui::imageNamed(name));
    setNeedsLayout();
}

void BetRankListCell::setData(std::shared_ptr<BetRankListDataList> record)
{
    m_data = std::move(record);
    // A null record is read as a blank one, so the row is cleared through the same steps that fill
    // it. The blank lives to the end of the method, which keeps the reference below valid.
    const BetRankListDataList empty;
    const BetRankListDataList &row = m_data ? *m_data : empty;
    // The platform's loader, not the application's: the traffic-saving mode
    // does not hide ranked players' faces.
    const QUrl avatar(row.user_avatar);
    const ui::Image placeholder = ui::imageNamed(kRankCellNoAvatarPicture);
    // An address needs both a scheme and a host to be loaded. A bare path such as "a/b.png" parses
    // as a valid QUrl but has neither, and gets the placeholder.
    if (avatar.isValid() && !avatar.scheme().isEmpty() && !avatar.host().isEmpty())
        img::ImageViewLoading::setImageWithURL(m_playerImage, avatar, placeholder);
    else {
        // The view may still be waiting for the avatar of the record shown before. Without the
        // cancel, that picture could arrive later and replace the placeholder.
        img::ImageViewLoading::cancelImageLoad(m_playerImage);
        m_playerImage->setImage(placeholder);
    }
    m_player->setText(row.user_nickname);
    // With profit_base "500", status "1" gives "盈利：500" and a status that does not read as 1 gives
    // "盈利需大于500".
    m_point->setText((kxscan::leadingInteger<int>(row.status) == 1 ? kRankCellProfitMade : kRankCellProfitToBeat)
                         .arg(row.profit_base));
    m_reward->setText(row.reward);
    m_rank->setImage(row.rank.isEmpty() ? ui::Image() : kximage::imageWithNumberString(row.rank));
    m_selfStar->setHidden(kxscan::leadingInteger<int>(row.is_self) != 1);
    setNeedsLayout();
}

// Offsets start at the centre of the content but scale with the screen width, as the board's
// column heads do, so changing one side alone would part them. On a screen and row 375 wide, midX
// is 187.5, the rank stands at 47.5, the avatar at 122.5 and the reward at 318.5.
void BetRankListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double w = ui::Screen::bounds().width();
    const double midX = content.width() / 2;
    const double midY = content.height() / 2;
    const ui::Point iconCentre(midX + RankCentre * w, midY);
    m_rankBg->setFrame(ui::Rect(iconCentre.x - kRankCellIconWidth / 2, iconCentre.y - kRankCellIconHeight / 2,
                                kRankCellIconWidth, kRankCellIconHeight));
    centreFitted(m_rank, m_rank->image().size(), ui::Point(iconCentre.x, midY - kRankCellNumberLift));
    const double avatarX = midX + AvatarCentre * w;
    m_playerImage->setFrame(ui::Rect(avatarX - AvatarSize / 2, midY - AvatarSize / 2, AvatarSize, AvatarSize));
    const ui::Size star = m_selfStar->image().size();
    // The star hangs off the avatar's left edge, so the avatar's frame must be set first. At width
    // 375 that edge is 98.5 and the star ends 13 to the left of it, at about 85.5.
    const double starRight = m_playerImage->frame().x() - StarGap * w;
    m_selfStar->setFrame(ui::Rect(starRight - star.width, midY - star.height / 2, star.width, star.height));
    // Both texts start at one left edge, 98.5 + 48 + 15 = 161.5 at width 375, and take their
    // natural size, so they line up whatever their lengths.
    const double textX = m_playerImage->frame().x() + AvatarSize + kRankCellTextGap;
    for (auto [label, dy] : {std::pair{m_player, -kRankCellTextOffset}, std::pair{m_point, kRankCellTextOffset}}) {
        const ui::Size size = label->intrinsicContentSize();
        label->setFrame(ui::Rect(textX, midY + dy - size.height / 2, size.width, size.height));
    }
    centreFitted(m_reward, m_reward->intrinsicContentSize(), ui::Point(midX + RewardCentre * w, midY));
    m_hairline->setFrame(ui::Rect(0, content.height() - kRankCellLineHeight, w, kRankCellLineHeight));
}
