#include "im/MyNaviCell.h"

#include "core/BaseLabel.h"

#include "foundation/Bundle.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include <QHash>

namespace {

const QString kNaviPicture = QStringLiteral("contacts_nav_group");

constexpr double kNaviFaceX = 10;
constexpr double kNaviTextGap = 10;
constexpr double kNaviFont = 16;

} // namespace

MyNaviCell::MyNaviCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    m_headerFaceView = new ui::ImageView();
    m_headerFaceView->setImage(ui::imageNamed(kNaviPicture));
    const ui::Size face = m_headerFaceView->image().size();
    m_headerFaceView->setFrame(ui::Rect(kNaviFaceX, (Height - face.height) / 2, face.width, face.height));
    contentView()->addSubview(m_headerFaceView);

    m_nameLabel = new BaseLabel();
    m_nameLabel->setFont(ui::Font::boldSystemFont(kNaviFont));
    m_nameLabel->setTextColor(Qt::black);
    m_nameLabel->setBackgroundColor(Qt::transparent);
    m_nameLabel->setText(fnd::Bundle::localizedString(textFor(reuseIdentifier)));
    m_nameLabel->sizeToFit();
    const ui::Size text = m_nameLabel->frame().size;
    m_nameLabel->setFrame(
        ui::Rect(m_headerFaceView->frame().maxX() + kNaviTextGap, (Height - text.height) / 2, text.width, text.height));
    contentView()->addSubview(m_nameLabel);
}

MyNaviCell::~MyNaviCell() = default;

void MyNaviCell::updateModel(const std::shared_ptr<MyNaviCellModel> &) {}

QString MyNaviCell::textFor(const QString &reuseIdentifier)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("NaviPrivateTableCell"), QStringLiteral("私有群")},
        {QStringLiteral("NaviChartroomTableCell"), QStringLiteral("聊天室")},
        {QStringLiteral("NaviPublicTableCell"), QStringLiteral("公开群")},
        {QStringLiteral("NaviNewNotifyTableCell"), QStringLiteral("新的朋友")},
        {QStringLiteral("NaviNewSystemNotifyTableCell"), QStringLiteral("系统消息")},
        {QStringLiteral("NaviRecommendFriendTableCell"), QStringLiteral("推荐朋友")},
    };
    return texts.value(reuseIdentifier);
}
