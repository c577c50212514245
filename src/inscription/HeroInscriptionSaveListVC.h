#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

class KXFadeColorButton;

namespace ui {
class Button;
class LayoutConstraint;
class TableView;
}

// The saved inscription plans: a row a plan, in the store's order; a tap
// opens the plan in a new simulator. In edit mode ("编辑" turns to "取消")
// the bottom bar shows select-all and delete, and taps select rows. With no
// plan a notice fills the screen and the edit button hides.
class HeroInscriptionSaveListVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    HeroInscriptionSaveListVC();
    ~HeroInscriptionSaveListVC() override;

    ui::TableView *tableView() const { return m_tableView; }
    ui::Button *selectedAllBtn() const { return m_selectedAllBtn; }
    ui::Button *deleteBtn() const { return m_deleteBtn; }
    KXFadeColorButton *editeBtn() const { return m_editeBtn; }
    ui::View *tipsView() const { return m_tipsView; }
    const std::shared_ptr<ui::LayoutConstraint> &tableBottomToSuperViewCS() const { return m_tableBottom; }
    const QVariantList &datas() const { return m_datas; }
    const QVariantList &editeArray() const { return m_editeArray; }
    bool isSelectedAll() const { return m_isSelectedAll; }
    bool isEditing() const;

    void editRow();
    void selectAll();
    void deleteSelected();
    void judgeDicIfAddToEditArray(const QVariantMap &plan);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("铭文方案");
    static constexpr double RowHeight = 44;
    static constexpr double EditingBottomGap = 55;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setBtnRadius();
    void configTable();
    void configNaviItem();
    void addTipsView();
    void buildBottomBar();
    void select(const QVariantMap &plan, bool selected);
    void updateDeleteButton();

    ui::TableView *m_tableView = nullptr;
    ui::Button *m_selectedAllBtn = nullptr;
    ui::Button *m_deleteBtn = nullptr;
    KXFadeColorButton *m_editeBtn = nullptr;
    ui::View *m_tipsView = nullptr;
    std::shared_ptr<ui::LayoutConstraint> m_tableBottom;
    QVariantList m_datas;
    QVariantList m_editeArray;
    bool m_isSelectedAll = false;
};
