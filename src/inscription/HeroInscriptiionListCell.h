#pragma once

#include "core/BaseTableViewCell.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
}

// A row of the saved plan list: the check mark (in edit mode), the plan's
// icon and its title, over a hairline. In edit mode the check mark slides
// in: its leading constraint's priority rises above the resting position's.
class HeroInscriptiionListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using SelectedBlock = std::function<void(bool selected, const QVariantMap &plan)>;

    explicit HeroInscriptiionListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                      const QString &reuseIdentifier = QString());
    ~HeroInscriptiionListCell() override;

    // Shows the plan's title, and the icon of its "first" inscription unless
    // it places nothing; keeps the block the check mark reports to.
    void setData(const QVariantMap &plan, SelectedBlock block);
    using BaseTableViewCell::setData;
    const QVariantMap &plan() const { return m_plan; }

    void setIsEditingState(bool editing);
    bool isEditingState() const { return m_isEditingState; }
    void setIsDeleteBtnSelected(bool selected);
    bool isDeleteBtnSelected() const { return m_isDeleteBtnSelected; }
    // The check mark's action: toggles it and reports.
    void deleteTapped();
    // Nothing: the list selects all itself.
    void selectAll() {}

    ui::ImageView *inscriptionImageView() const { return m_inscriptionImageView; }
    ui::Button *deleteButton() const { return m_deleteButton; }
    ui::Label *title() const { return m_title; }
    const std::shared_ptr<ui::LayoutConstraint> &deleteBtnLeadingToSuperViewLeadingCS() const { return m_leading; }

    void viewSwitchTheme() override;

    static constexpr float EditingPriority = 900;
    static constexpr float RestingPriority = 800;
    static constexpr double SlideDuration = 0.2;

private:
    void buildOutlets();

    ui::ImageView *m_inscriptionImageView = nullptr;
    ui::Button *m_deleteButton = nullptr;
    ui::Label *m_title = nullptr;
    ui::View *m_line = nullptr;
    std::shared_ptr<ui::LayoutConstraint> m_leading;
    QVariantMap m_plan;
    SelectedBlock m_block;
    bool m_isEditingState = false;
    bool m_isDeleteBtnSelected = false;
};
