/*
 * Draws a file message's row from the avatar outwards: the layout hangs a fixed-size bubble on the
 * avatar, the icon inside the bubble and the name below it. heightForModel works from a record
 * alone, while setContent fills the label and layoutSubviews measures that text. Both overrides
 * run the base class first, because the layout builds on the avatar frame and the message side
 * kept there.
 */
#include "im/MyChatFileCell.h"

#include "im/MyMsgFileModel.h"

#include "core/BaseLabel.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {
const QString kFileIcon = QStringLiteral("chat_icon_file");
constexpr double kFileIconSide = 20;
constexpr double kFileNameFontSize = 12;
constexpr double kFileNameWidth = 100;
constexpr double kFileIconTop = 9;
constexpr double kFileIconInsetReceived = 11;
constexpr double kFileIconInsetOwn = 7;
constexpr double kFileNameInset = 8;
constexpr double kFileMinRow = 62;
constexpr double kFileRowExtra = 74;
} // namespace

MyChatFileCell::MyChatFileCell(const QString &reuseIdentifier) : MyChatBaseCell(reuseIdentifier) {}

ui::ImageView *MyChatFileCell::fileImg()
{
    if (!m_fileImg) {
        m_fileImg = new ui::ImageView(ui::Rect(0, 0, kFileIconSide, kFileIconSide));
        m_fileImg->setImage(ui::imageNamed(kFileIcon));
        contentView()->addSubview(m_fileImg);
    }
    return m_fileImg;
}

BaseLabel *MyChatFileCell::filenameLable()
{
    if (!m_filenameLable) {
        m_filenameLable = new BaseLabel();
        m_filenameLable->setNumberOfLines(0);
        m_filenameLable->setFont(ui::Font::systemFont(kFileNameFontSize));
        m_filenameLable->setTextColor(Qt::gray);
        contentView()->addSubview(m_filenameLable);
    }
    return m_filenameLable;
}

// The bubble and the name take 74 points on top of the nick line: 74 in all when the nick height
// is 0, 94 when it is 20.
double MyChatFileCell::heightForModel(const MyMsgFileModel &record)
{
    const double n = nickViewHeightWithType(record.chatType, record.inMsg);
    return n + 52 < 40 ? kFileMinRow : n + kFileRowExtra;
}

void MyChatFileCell::setContent(const std::shared_ptr<MyMsgBaseModel> &record)
{
    MyChatBaseCell::setContent(record);
    if (auto *file = dynamic_cast<MyMsgFileModel *>(record.get()))
        filenameLable()->setText(file->fileName);
}

void MyChatFileCell::layoutSubviews()
{
    MyChatBaseCell::layoutSubviews();
    if (!model)
        return;
    const ui::Rect avatar = headView->frame();
    const double n = nickViewHeightWithType(chatType, inMsg);
    const double x = inMsg ? avatar.maxX() + BubbleGap : avatar.x() - BubbleGap - BubbleWidth;
    const ui::Rect b(x, avatar.y() + n, BubbleWidth, BubbleHeight);
    bubble->setFrame(b);
    BaseLabel *label = filenameLable();
    // The label gets the full 100 points of width before it is measured, then shrinks to the
    // fitted width, so that an own message's name can end 8 points short of the bubble's right
    // edge.
    label->setFrame(ui::Rect(0, b.maxY(), kFileNameWidth, 0));
    const ui::Size fit = label->sizeThatFits(ui::Size(kFileNameWidth, 0));
    const double w = std::min(fit.width, kFileNameWidth);
    // In the 43-point bubble the icon starts 12 points in for a received message (43 - 11 - 20)
    // and 7 points in for an own one.
    const double iconX = inMsg ? b.maxX() - kFileIconInsetReceived - kFileIconSide : b.x() + kFileIconInsetOwn;
    fileImg()->setFrame(ui::Rect(iconX, b.y() + kFileIconTop, kFileIconSide, kFileIconSide));
    const double labelX = inMsg ? b.x() + kFileNameInset : b.maxX() - kFileNameInset - w;
    label->setFrame(ui::Rect(labelX, b.maxY(), w, fit.height));
    placeStatusView();
}
