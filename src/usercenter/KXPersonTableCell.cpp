/*
 * Draws one row of the profile editor from a small map that carries the title, the value and an
 * optional lock. Setting the data decides which views show and whether the row looks tappable,
 * then asks for a new layout, which reads the lock again to place the right edge. The cell is
 * reused, so what setData switches on for one row it must switch off for the next.
 */
#include "usercenter/KXPersonTableCell.h"

#include "widgets/AvatarButton.h"
#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"

#include "ui/text/Font.h"
#include "ui/text/ParagraphStyle.h"

namespace {

const QString kPersonCellAvatarRow = QStringLiteral("头像");
const QString kPersonCellNameKey = QStringLiteral("T3");
const QString kPersonCellValueKey = QStringLiteral("T2");
constexpr double kPersonCellMargin = 15;
constexpr double kPersonCellArrowRoom = 15 + 8;
constexpr double kPersonCellNameWidth = 100;
constexpr double kPersonCellFontSize = 15;
constexpr double kPersonCellAvatarSide = 56;
constexpr int kPersonCellPlaceholderType = 2;

} // namespace

KXPersonTableCell::KXPersonTableCell(const QString &reuseIdentifier)
    : BSTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    m_nameLbl = new BaseLabel();
    m_valueLbl = new BaseLabel();
    for (BaseLabel *label : {m_nameLbl, m_valueLbl}) {
        label->setFont(ui::Font::systemFont(kPersonCellFontSize));
        contentView()->addSubview(label);
    }
    m_valueLbl->setTextAlignment(ui::TextAlignment::Right);
    m_avatarButton = new AvatarButton(ui::Rect(0, 0, kPersonCellAvatarSide, kPersonCellAvatarSide));
    // The picture takes no touches itself; it is selecting the row that opens the picture picker.
    m_avatarButton->setUserInteractionEnabled(false);
    contentView()->addSubview(m_avatarButton);
    viewSwitchTheme();
}

KXPersonTableCell::~KXPersonTableCell() = default;

bool KXPersonTableCell::isLocked() const
{
    // A row without this entry gives an empty text and so counts as unlocked.
    return m_data.value(QStringLiteral("noChange")).toString() == QLatin1String("1");
}

void KXPersonTableCell::setData(const QVariantMap &row)
{
    // Stored first, because isLocked reads the stored map and not the argument.
    m_data = row;
    const QString key = row.value(QStringLiteral("key")).toString();
    m_nameLbl->setText(key);
    // The title doubles as the key of the value: {"key": "QQ", "QQ": "12345"} gives the title QQ
    // and the value 12345.
    const QString value = row.value(key).toString();
    m_valueLbl->setText(value);
    const bool locked = isLocked();
    setSelectionStyle(locked ? ui::TableViewCellSelectionStyle::None : ui::TableViewCellSelectionStyle::Default);
    setAccessoryType(locked ? ui::TableViewCellAccessoryType::None : ui::TableViewCellAccessoryType::DisclosureIndicator);
    const bool avatar = key == kPersonCellAvatarRow;
    m_valueLbl->setHidden(avatar);
    m_avatarButton->setHidden(!avatar);
    if (avatar)
        m_avatarButton->setAvatarUrl(value, kxplaceholder::imageWithType(kPersonCellPlaceholderType));
    // The lock moves the right edge, so a reused cell needs its frames worked out again.
    setNeedsLayout();
}

void KXPersonTableCell::layoutSubviews()
{
    BSTableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    m_nameLbl->setFrame(ui::Rect(kPersonCellMargin, 0, kPersonCellNameWidth, b.height()));
    // A locked value ends where the hidden arrow would.
    const double right = isLocked() ? b.width() - kPersonCellMargin : b.width() - kPersonCellMargin - kPersonCellArrowRoom;
    const double x = kPersonCellMargin + kPersonCellNameWidth;
    // In a row 375 wide the value starts at 115 and ends at 360 when locked, at 337 when not. The
    // lower bound of 0 keeps the width from going negative in a very narrow row.
    m_valueLbl->setFrame(ui::Rect(x, 0, std::max(0.0, right - x), b.height()));
    // An unlocked avatar row 78 high puts the picture at x 337 - 56 = 281 and y (78 - 56) / 2 =
    // 11.
    m_avatarButton->setFrame(ui::Rect(right - kPersonCellAvatarSide, (b.height() - kPersonCellAvatarSide) / 2,
                                      kPersonCellAvatarSide, kPersonCellAvatarSide));
}

void KXPersonTableCell::viewSwitchTheme()
{
    BSTableViewCell::viewSwitchTheme();
    if (!m_nameLbl)
        return;
    kxconfig::setConfigText(m_nameLbl, kPersonCellNameKey);
    kxconfig::setConfigText(m_valueLbl, kPersonCellValueKey);
}
