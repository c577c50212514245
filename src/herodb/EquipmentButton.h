#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QString>

#include <functional>
#include <memory>

class EquipmentInfoData;

namespace ui {
class Button;
class ImageView;
class Label;
}

// One related item on the equipment detail: the item's icon under the frame
// picture, its name below. The frame picture is the button the user taps;
// the view keeps its designed size wherever it is placed. Follows the theme.
class EquipmentButton : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;
    using CellClicked = std::function<void(const Record &record)>;

    EquipmentButton();
    ~EquipmentButton() override;

    // A new view of the designed size; the caller owns it.
    static EquipmentButton *loadNib();

    // Shows the record (icon and name) and keeps it for the tap.
    void setData(Record record);
    const Record &data() const { return m_data; }

    const CellClicked &cellClicked() const { return m_cellClicked; }
    void setCellClicked(CellClicked block) { m_cellClicked = std::move(block); }

    // The frame button's action: reports the kept record.
    void buttonClick(ui::Button *sender);

    static QString encodeURL(const QString &text);

    ui::Button *equipIcon() const { return m_equipIcon; }
    ui::Label *equipName() const { return m_equipName; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }

    void viewSwitchTheme() override;

    static constexpr double DesignWidth = 60;
    static constexpr double DesignHeight = 82;

protected:
    virtual void awakeFromNib();

private:
    void buildOutlets();

    ui::ImageView *m_bgImageView = nullptr;
    ui::Button *m_equipIcon = nullptr;
    ui::Label *m_equipName = nullptr;
    Record m_data;
    CellClicked m_cellClicked;
};
