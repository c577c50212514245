#include "widgets/SingleTableCell.h"

#include "core/BaseLabel.h"

#include "core/kxconfig.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "widgets/ServerListDataChildren.h"

#include <QVariantMap>

namespace {

const QString kTitleKey = QStringLiteral("T3");
const QString kServerTitleKey = QStringLiteral("T1");
const QString kSelectedTitleKey = QStringLiteral("T7");
const QString kDictionaryTitle = QStringLiteral("title");

constexpr double kTitleLeading = 8;
constexpr double kTitleTrailing = 27;
constexpr double kCheckWidth = 19;
constexpr double kCheckHeight = 11;
constexpr double kCheckTrailing = 8;

} // namespace

SingleTableCell::SingleTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_titleLabel = new BaseLabel();
    kxconfig::setConfigText(m_titleLabel, kTitleKey);
    m_titleLabel->setFont(ui::Font::systemFont(TitleFontSize));
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(m_titleLabel);
    m_checkMark = new ui::ImageView(ui::imageNamed(CheckMarkPicture));
    m_checkMark->setHidden(true);
    contentView()->addSubview(m_checkMark);
}

double SingleTableCell::cellHeight(const std::any &)
{
    return Height;
}

bool SingleTableCell::showsServer() const
{
    const std::any *option = data();
    return option && std::any_cast<std::shared_ptr<ServerListDataChildren>>(option);
}

void SingleTableCell::setData(std::any option)
{
    BaseTableViewCell::setData(std::move(option));
    const std::any *kept = data();
    if (!kept)
        return;
    if (const auto *dictionary = std::any_cast<QVariantMap>(kept)) {
        m_titleLabel->setText(dictionary->value(kDictionaryTitle).toString());
    } else if (const auto *server = std::any_cast<std::shared_ptr<ServerListDataChildren>>(kept)) {
        kxconfig::setConfigText(m_titleLabel, kServerTitleKey);
        m_titleLabel->setText(*server ? (*server)->name : QString());
    }
}

void SingleTableCell::setSelected(bool selected, bool animated)
{
    BaseTableViewCell::setSelected(selected, animated);
    if (selected)
        kxconfig::setConfigText(m_titleLabel, kSelectedTitleKey);
    else
        kxconfig::setConfigText(m_titleLabel, showsServer() ? kServerTitleKey : kTitleKey);
    m_checkMark->setHidden(!selected);
}

void SingleTableCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigText(m_titleLabel, kxconfig::configText(m_titleLabel));
}

void SingleTableCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    m_titleLabel->setFrame(ui::Rect(content.x() + kTitleLeading, content.y(),
                                    content.width() - kTitleLeading - kTitleTrailing, content.height()));
    m_checkMark->setFrame(ui::Rect(content.maxX() - kCheckTrailing - kCheckWidth,
                                   content.midY() - kCheckHeight / 2, kCheckWidth, kCheckHeight));
}
