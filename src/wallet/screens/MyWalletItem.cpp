/*
 * Shows a picture, a number and a name inside a single button, with a small mark beside the name.
 * The constructor places the parts at fixed positions; afterwards each setter stores its value and
 * passes it straight to the matching view, so the stored value and the display stay in step. The
 * name's width and the mark can change later: the first follows the text, the second is replaced
 * through setGet, which also disposes of the old one.
 */
#include "wallet/screens/MyWalletItem.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kWalletItemClaimMark = QStringLiteral("领");
const QColor kWalletItemNumberColor(0x32, 0x39, 0x3d);
const QColor kWalletItemNameColor(0xd5, 0xd5, 0xd5);
constexpr double kWalletItemImageLeft = 12;
constexpr double kWalletItemImageTop = 21;
constexpr double kWalletItemImageSide = 45;
constexpr double kWalletItemTextLeft = 71;
constexpr double kWalletItemNumberWidth = 100;
constexpr double kWalletItemNumberHeight = 25;
constexpr double kWalletItemNumberFont = 21;
constexpr double kWalletItemNameTop = 50;
constexpr double kWalletItemNameFont = 12;
constexpr double kWalletItemNameWidth = 25;
constexpr double kWalletItemNameHeight = 14;
constexpr double kWalletItemMarkLeft = 95;
constexpr double kWalletItemMarkSide = 13;

} // namespace

MyWalletItem::MyWalletItem(const ui::Rect &frame)
    : ui::Button(frame)
{
    m_image = new ui::ImageView(ui::Rect(kWalletItemImageLeft, kWalletItemImageTop, kWalletItemImageSide, kWalletItemImageSide));
    m_number = new ui::Label();
    m_number->setFrame(ui::Rect(kWalletItemTextLeft, kWalletItemImageTop, kWalletItemNumberWidth, kWalletItemNumberHeight));
    m_number->setFont(ui::Font::systemFont(kWalletItemNumberFont));
    m_number->setTextColor(kWalletItemNumberColor);
    m_name = new ui::Label();
    m_name->setFont(ui::Font::systemFont(kWalletItemNameFont));
    m_name->setTextColor(kWalletItemNameColor);
    m_name->setPreferredMaxLayoutWidth(kWalletItemNameWidth);
    m_name->setFrame(ui::Rect(kWalletItemTextLeft, kWalletItemNameTop, kWalletItemNameWidth, kWalletItemNameHeight));
    for (ui::View *part : {static_cast<ui::View *>(m_image), static_cast<ui::View *>(m_number),
                           static_cast<ui::View *>(m_name)})
        addSubview(part);
    auto *mark = new ui::ImageView(ui::imageNamed(kWalletItemClaimMark));
    mark->setFrame(ui::Rect(kWalletItemMarkLeft, kWalletItemNameTop, kWalletItemMarkSide, kWalletItemMarkSide));
    // Goes through setGet so that the first mark is added and owned in the same way as a later
    // one. The frame is set beforehand because setGet does not place the mark.
    setGet(mark);
    // Needs m_number to exist already. The item reads 0 until a balance is set.
    setNumString(QStringLiteral("0"));
}

MyWalletItem::~MyWalletItem() = default;

void MyWalletItem::setPic(const ui::Image &pic)
{
    m_pic = pic;
    m_image->setImage(pic);
}

void MyWalletItem::setNumString(const QString &number)
{
    m_numString = number;
    m_number->setText(number);
}

void MyWalletItem::setNameString(const QString &name)
{
    m_nameString = name;
    m_name->setText(name);
    // The name is as wide as it reads; the preferred width is its least.
    ui::Rect frame = m_name->frame();
    // A name measuring 40 gets a width of 40, one measuring 18 keeps 25; the position and the
    // height of 14 do not change.
    frame.size.width = std::max(kWalletItemNameWidth, m_name->sizeThatFits(ui::Size(999, kWalletItemNameHeight)).width);
    m_name->setFrame(frame);
}

void MyWalletItem::setGet(ui::ImageView *mark)
{
    // Without this test, passing the current mark again would schedule it for deletion while it is
    // still in use.
    if (m_get == mark)
        return;
    // Deletion is left to the event loop, so the old mark can be replaced from within one of its
    // own events.
    if (m_get)
        m_get->deleteLater();
    // Null is allowed and leaves the item without a mark; get() then returns null, so callers that
    // use it directly need a mark to be set.
    m_get = mark;
    if (m_get)
        addSubview(m_get);
}
