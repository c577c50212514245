#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class EquipmentInfoData;

namespace ui {
class Button;
class Label;
}

// One of a hero's best builds on the equipment page: the build's name over a
// rounded strip of its item icons. A tap on an icon hands the item to the
// block the page gave. Follows the theme.
class LegendEquipitem : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;
    using Block = std::function<void(const Record &record)>;

    LegendEquipitem();
    ~LegendEquipitem() override;

    // A new block as designed; the caller owns it.
    static LegendEquipitem *loadView();

    // Keeps the block, resolves the "," joined ids and shows the items on the
    // buttons in order (the buttons past the last item hidden, the items past
    // the last button not shown) and the build's name.
    void setRecommendEquipInfoWith(const QString &equipIds, const QString &title, Block clicked);
    // An icon's action: the item attached to the button, to the block.
    void goToEquipmentDetail(ui::Button *sender);

    const QList<ui::Button *> &equips() const { return m_equips; }
    ui::Label *name() const { return m_name; }
    ui::View *containerView() const { return m_containerView; }
    const Block &block() const { return m_block; }

    void viewSwitchTheme() override;

    static constexpr int ButtonCount = 6;
    static constexpr double DesignHeight = 82;

private:
    void buildOutlets();

    QList<ui::Button *> m_equips;
    ui::Label *m_name = nullptr;
    ui::View *m_containerView = nullptr;
    Block m_block;
};
