/*
 * Builds a table cell filled by one button and passes a tap on it to the callback stored in the
 * cell at construction.
 */
#include "match/GameEventMoreCommentsCell.h"

#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kMoreCellBackgroundKey = QStringLiteral("B2");
const QString kMoreCellTextKey = QStringLiteral("T5");
constexpr double kMoreCellFont = 15;

} // namespace

GameEventMoreCommentsCell::GameEventMoreCommentsCell(const QString &reuseIdentifier, std::function<void()> action)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), m_action(std::move(action))
{
    kxconfig::setConfigBackground(this, kMoreCellBackgroundKey);
    // Transparent, so the background set on the cell itself shows through.
    contentView()->setBackgroundColor(Qt::transparent);
    // The screen width is read once, when the cell is built.
    m_moreButton = new ui::Button(ui::Rect(0, 0, ui::Screen::bounds().width(), Height));
    kxconfig::setConfigBackground(m_moreButton, kMoreCellBackgroundKey);
    m_moreButton->titleLabel()->setFont(ui::Font::systemFont(kMoreCellFont));
    m_moreButton->setTitle(Title, ui::ControlStateNormal);
    kxconfig::setConfigNText(m_moreButton, kMoreCellTextKey);
    m_moreButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &) {
        // Calling an empty std::function throws std::bad_function_call; with this test, a cell
        // built without an action ignores the tap.
        if (m_action)
            m_action();
    });
    contentView()->addSubview(m_moreButton);
}

GameEventMoreCommentsCell::~GameEventMoreCommentsCell() = default;
