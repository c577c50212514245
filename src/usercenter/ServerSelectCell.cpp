/*
 * Draws one region row from a label and a line built once in the constructor. setData changes the
 * text and setSelected the configured text style, so neither call depends on the other having come
 * first.
 */
#include "usercenter/ServerSelectCell.h"

#include "usercenter/model/ServerListData.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include <memory>

namespace {

const QString kTitleKey = QStringLiteral("T1");
const QString kSelectedTitleKey = QStringLiteral("T7");
const QString kLineKey = QStringLiteral("L1");

} // namespace

ServerSelectCell::ServerSelectCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_titleLabel = new BaseLabel();
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_titleLabel, kTitleKey);
    contentView()->addSubview(m_titleLabel);
    m_line = new LineView();
    m_line->setConfigBackground(kLineKey);
    contentView()->addSubview(m_line);
}

double ServerSelectCell::cellHeight(const std::any &)
{
    return Height;
}

void ServerSelectCell::setData(std::any record)
{
    // The argument is moved into the base class, so the value is read back through data() and not
    // from the moved-from record.
    BaseTableViewCell::setData(std::move(record));
    const std::any *kept = data();
    if (const auto *region = kept ? std::any_cast<std::shared_ptr<ServerListData>>(kept) : nullptr) {
        if (*region)
            m_titleLabel->setText((*region)->name);
    }
}

void ServerSelectCell::setSelected(bool selected, bool animated)
{
    BaseTableViewCell::setSelected(selected, animated);
    kxconfig::setConfigText(m_titleLabel, selected ? kSelectedTitleKey : kTitleKey);
}

void ServerSelectCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    m_titleLabel->setFrame(bounds);
    // The bottom edge minus the line's own height: in a row 49 high the line starts at 48.5.
    m_line->setFrame(ui::Rect(0, bounds.height() - LineHeight, bounds.width(), LineHeight));
}
