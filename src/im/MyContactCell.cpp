/*
 * Builds one contact row and refills it for each record it is given. The constructor creates the
 * subviews through build(), setData() copies the record's texts and picture into them and has
 * applyMode() pick the friend or the black-list look, and layoutSubviews() works out the frames
 * from the content view's current size. The black-list flag is read by both applyMode() and the
 * layout, so it has to be set before setData(). A tap on the button goes through handleOperation()
 * to the delegate with the kept record and index path.
 */
#include "im/MyContactCell.h"

#include "im/MyContactCellDelegate.h"
#include "im/MyFriendModelData.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "widgets/AvatarButton.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"

namespace {

const QString kContactBackgroundKey = QStringLiteral("B2");
const QString kContactSelectedKey = QStringLiteral("B8");
const QString kContactLineKey = QStringLiteral("L1");
const QString kContactButtonStyle = QStringLiteral("BT1");
const QString kContactButtonTitleKey = QStringLiteral("T4");
const QString kContactSignatureKey = QStringLiteral("T1");
const QString kContactNameKey = QStringLiteral("T3");

constexpr double kContactInset = 12.5;
constexpr double kContactAvatarSide = 40;
constexpr double kContactButtonWidth = 52;
constexpr double kContactButtonHeight = 26;
constexpr double kContactButtonFont = 13;
constexpr double kContactNameFont = 17;
constexpr double kContactNameHeight = 20;
constexpr double kContactSignatureFont = 12;
constexpr double kContactSignatureHeight = 15;
constexpr double kContactSignatureGap = 8;
constexpr double kContactLineHeight = 0.5;
constexpr int kContactAvatarPlaceholder = 2;

} // namespace

MyContactCell::MyContactCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

MyContactCell::~MyContactCell() = default;

MyContactCellDelegate *MyContactCell::delegate() const { return m_delegate.get(); }

void MyContactCell::setDelegate(MyContactCellDelegate *delegate) { m_delegate.set(delegate); }

void MyContactCell::build()
{
    setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), Height));
    // Both backgrounds have to exist before viewSwitchTheme() runs at the end of build(), since it
    // colours them.
    setBackgroundView(new ui::View());
    setSelectedBackgroundView(new ui::View());

    m_header = new AvatarButton(ui::Rect(kContactInset, (Height - kContactAvatarSide) / 2, kContactAvatarSide,
                                         kContactAvatarSide));
    // The avatar is a button class used here only as a picture, so its own touch handling is
    // turned off.
    m_header->setUserInteractionEnabled(false);
    contentView()->addSubview(m_header);

    m_operationBtn = new ui::Button();
    m_operationBtn->titleLabel()->setFont(ui::Font::systemFont(kContactButtonFont));
    m_operationBtn->setTitle(ChatTitle, ui::ControlStateNormal);
    m_operationBtn->addTarget(ui::TouchUpInside, this, [this] { handleOperation(); });
    contentView()->addSubview(m_operationBtn);

    m_boarderView = new LineView();
    contentView()->addSubview(m_boarderView);

    m_nameLabel = new BaseLabel();
    m_nameLabel->setFont(ui::Font::systemFont(kContactNameFont));
    m_nameLabel->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(m_nameLabel);

    m_signatuerLabel = new BaseLabel();
    m_signatuerLabel->setFont(ui::Font::systemFont(kContactSignatureFont));
    m_signatuerLabel->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(m_signatuerLabel);

    // Comes last because it styles the button, the line and both labels, whose pointers are null
    // until they are created above.
    viewSwitchTheme();
}

void MyContactCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(backgroundView(), kContactBackgroundKey);
    kxconfig::setConfigBackground(selectedBackgroundView(), kContactSelectedKey);
    // The member is typed as a plain ui::View but the setter belongs to LineView; the cast holds
    // because build() creates a LineView for it.
    static_cast<LineView *>(m_boarderView)->setConfigBackground(kContactLineKey);
    kxconfig::setConfigStyle(m_operationBtn, kContactButtonStyle);
    kxconfig::setConfigNText(m_operationBtn, kContactButtonTitleKey);
    kxconfig::setConfigText(m_signatuerLabel, kContactSignatureKey);
    kxconfig::setConfigText(m_nameLabel, kContactNameKey);
}

// The record is ignored: each row has the same height, 60.
double MyContactCell::cellHeight(const std::any &) { return Height; }

void MyContactCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    // The pointer form of any_cast gives null for another type instead of throwing, and the second
    // test catches a null shared_ptr. The base class already has the record by then.
    const auto *person = std::any_cast<std::shared_ptr<MyFriendModelData>>(&record);
    if (!person || !*person)
        return;
    m_header->setAvatarUrl((*person)->avatar, kxplaceholder::imageWithType(kContactAvatarPlaceholder));
    m_nameLabel->setText((*person)->nickname);
    m_signatuerLabel->setText((*person)->self_explicable);
    applyMode();
}

// Sets the signature's visibility and the title for both modes, so a cell reused in the other mode
// switches over fully. A new layout is requested because the name's height in the row depends on
// the mode.
void MyContactCell::applyMode()
{
    m_signatuerLabel->setHidden(m_isBlackList);
    m_operationBtn->setTitle(m_isBlackList ? RemoveTitle : ChatTitle, ui::ControlStateNormal);
    setNeedsLayout();
}

void MyContactCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    // Centred vertically: in a row 60 high the avatar runs from y 10 to 50, and from x 12.5 to
    // 52.5.
    const ui::Rect avatar(kContactInset, (h - kContactAvatarSide) / 2, kContactAvatarSide, kContactAvatarSide);
    m_header->setFrame(avatar);
    const double buttonX = w - kContactInset - kContactButtonWidth;
    m_operationBtn->setFrame(ui::Rect(buttonX, (h - kContactButtonHeight) / 2, kContactButtonWidth, kContactButtonHeight));
    m_boarderView->setFrame(ui::Rect(0, h - kContactLineHeight, w, kContactLineHeight));
    const double textX = avatar.maxX() + kContactInset;
    // For a width of 320 the button starts at 255.5 and the text at 65, which leaves 255.5 - 8 -
    // 65 = 182.5. Below a width of 137.5 the difference turns negative, and the clamp makes it 0.
    const double textWidth = std::max(0.0, buttonX - kContactSignatureGap - textX);
    // The signature ends level with the avatar's bottom edge, at y 35 to 50 in a row 60 high.
    m_signatuerLabel->setFrame(
        ui::Rect(textX, avatar.maxY() - kContactSignatureHeight, textWidth, kContactSignatureHeight));
    // Without a signature the name is centred, at y 20 in a row 60 high; otherwise it starts level
    // with the avatar's top, at y 10.
    const double nameY = m_isBlackList ? (h - kContactNameHeight) / 2 : avatar.y();
    m_nameLabel->setFrame(ui::Rect(textX, nameY, textWidth, kContactNameHeight));
}

void MyContactCell::handleOperation()
{
    MyContactCellDelegate *target = delegate();
    if (!target)
        return;
    const std::any *record = data();
    // With no record kept, an empty std::any is passed, so the delegate has to check the type
    // before it uses the record.
    target->myContactCellOperation(record ? *record : std::any(), m_indexPath);
}
