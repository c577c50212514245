/*
 * Lays out a comma-separated list of equipment ids as rows of buttons and works out the height the
 * cell needs for them. The QString overload of setData does the work: it clears the content view,
 * looks the ids up, places one button per record with a running x and y, and finally stores the
 * height. So cellHeight means something only after setData. Taps pass from each button to the
 * cell's own handler.
 */
#include "herodb/EquipmentRelationshipCell.h"

#include "herodb/EquipmentButton.h"
#include "herodb/model/EquipmentInfoData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/kxconfig.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"

namespace {

const QString kEquipmentRelationshipBackgroundKey = QStringLiteral("B5");
const QString kEquipmentRelationshipLineKey = QStringLiteral("L2");
constexpr double kEquipmentRelationshipLineHeight = 0.5;
constexpr double kEquipmentRelationshipDesignWidth = 375;
constexpr double kEquipmentRelationshipDesignHeight = 667;
// Side margin and row margin (also above the first and below the last row), in design points.
constexpr double kEquipmentRelationshipSideMargin = 17;
constexpr double kEquipmentRelationshipRowMargin = 15;
constexpr int kEquipmentRelationshipPerRow = 4;

} // namespace

EquipmentRelationshipCell::EquipmentRelationshipCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // On the cell, not in the content view: each layout of the list empties the content view.
    m_bottomLine = new ui::View();
    kxconfig::setConfigBackground(m_bottomLine, kEquipmentRelationshipLineKey);
    addSubview(m_bottomLine);
}

EquipmentRelationshipCell::~EquipmentRelationshipCell() = default;

void EquipmentRelationshipCell::setData(std::any record)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so it doubles
    // as the type test.
    if (const auto *ids = std::any_cast<QString>(&record)) {
        setData(*ids);
        return;
    }
    BaseTableViewCell::setData(std::move(record));
}

void EquipmentRelationshipCell::setData(const QString &ids)
{
    // Wrapped in std::any and qualified with the base's name, so the call cannot come back to this
    // class's own std::any overload and recurse.
    BaseTableViewCell::setData(std::any(ids));
    kxconfig::setConfigBackground(this, kEquipmentRelationshipBackgroundKey);
    ui::View *content = contentView();
    kxviewlayout::removeAllSubView(content);

    const double w = ui::Screen::bounds().width();
    const double h = kxviewlayout::layoutScreenHeight();
    const double sideMargin = kEquipmentRelationshipSideMargin / kEquipmentRelationshipDesignWidth * w;
    const double rowMargin = kEquipmentRelationshipRowMargin / kEquipmentRelationshipDesignHeight * h;
    m_framX = sideMargin;
    m_framY = rowMargin;

    const ModelDataManager::EquipmentList found = ModelDataManager::shareManager().getAssociatedEquipmentsByIds(ids);
    m_equipments = QList<Record>(found.begin(), found.end());
    for (qsizetype i = 0; i < m_equipments.size(); ++i) {
        EquipmentButton *button = EquipmentButton::loadNib();
        button->layoutIfNeeded();
        const double buttonWidth = button->frame().width();
        // The first button ever measured: an empty list keeps its height for the row.
        if (m_buttonHeight == 0)
            m_buttonHeight = button->frame().height();
        // Wraps before items 4, 8 and so on: x goes back to the side margin and y moves down by
        // one button and one row margin.
        if (i > 0 && i % kEquipmentRelationshipPerRow == 0) {
            m_framX = sideMargin;
            m_framY = m_framY + button->frame().height() + rowMargin;
        }
        kxviewlayout::setFrameOrigin(button, ui::Point(m_framX, m_framY));
        // The width left over is split into three gaps. With a 375-point screen and 60-point
        // buttons the gap is (375 - 240 - 34) / 3, about 33.7, so the fourth button starts at 298
        // and ends at 358, exactly 17 from the right edge.
        m_framX = m_framX + buttonWidth
                  + (w - kEquipmentRelationshipPerRow * buttonWidth - 2 * sideMargin)
                        / (kEquipmentRelationshipPerRow - 1);

        QPointer<EquipmentRelationshipCell> cell(this);
        // The cell's handler is looked up at the time of the tap, so setCellclicked may be called
        // after setData as well.
        button->setCellClicked([cell](const Record &record) {
            if (cell && cell->m_cellclicked)
                cell->m_cellclicked(record);
        });
        button->setData(m_equipments.at(i));
        content->addSubview(button);
    }
    // y is still that of the last row here. With margins of 15 and buttons 100 high, five items
    // give 130 + 15 + 100 = 245. An empty list gives 130 once a button has been measured, and 30
    // before that.
    m_cellHeight = m_framY + rowMargin + m_buttonHeight;
}

void EquipmentRelationshipCell::setSelected(bool selected, bool animated)
{
    BaseTableViewCell::setSelected(selected, animated);
}

void EquipmentRelationshipCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    if (m_bottomLine) {
        const ui::Rect b = bounds();
        m_bottomLine->setFrame(ui::Rect(0, b.height() - kEquipmentRelationshipLineHeight, b.width(),
                                        kEquipmentRelationshipLineHeight));
        bringSubviewToFront(m_bottomLine);
    }
}

void EquipmentRelationshipCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    if (m_bottomLine)
        kxconfig::setConfigBackground(m_bottomLine, kxconfig::configBackground(m_bottomLine));
    // The constructor sets no background key on the cell itself, only setData does, so the key may
    // still be empty here.
    const QString background = kxconfig::configBackground(this);
    if (!background.isEmpty())
        kxconfig::setConfigBackground(this, background);
}
