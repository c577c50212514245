#pragma once

#include "core/BaseTableViewCell.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class EquipmentInfoData;

// The row of one related-item list on the equipment detail: the items as
// EquipmentButtons, four a row between equal side margins with equal gaps.
// Its height is known once setData has laid the list out.
class EquipmentRelationshipCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;
    using CellClicked = std::function<void(const Record &record)>;

    explicit EquipmentRelationshipCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                       const QString &reuseIdentifier = QString());
    ~EquipmentRelationshipCell() override;

    // `ids` is a comma-separated list of equipment ids; ids without a record
    // are left out. Lays the buttons out again from scratch.
    void setData(const QString &ids);
    // A QString record goes to setData(const QString &); anything else to the base.
    void setData(std::any record) override;

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

    const CellClicked &cellclicked() const { return m_cellclicked; }
    void setCellclicked(CellClicked block) { m_cellclicked = std::move(block); }

    const QList<Record> &equipments() const { return m_equipments; }
    double framX() const { return m_framX; }
    double framY() const { return m_framY; }
    double buttonHeight() const { return m_buttonHeight; }
    double cellHeight() const { return m_cellHeight; }
    ui::View *bottomLine() const { return m_bottomLine; }

    void viewSwitchTheme() override;

private:
    CellClicked m_cellclicked;
    QList<Record> m_equipments;
    double m_framX = 0;
    double m_framY = 0;
    double m_buttonHeight = 0;
    double m_cellHeight = 0;
    QPointer<ui::View> m_bottomLine;
};
