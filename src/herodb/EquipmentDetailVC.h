#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class EquipmentInfoData;

// One equipment item: a header with its icon, name and price over a table of
// its description and its related items (the items it is built from, then
// those it upgrades into). A related item opens another detail on top; back
// leaves the whole chain at once, down to the equipment list or hero detail
// screen that opened the first one. Opened with the record given by setData.
class EquipmentDetailVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;

    EquipmentDetailVC();
    ~EquipmentDetailVC() override;

    // The item to show; set once, before the screen is pushed.
    void setData(Record data);
    const Record &data() const { return m_data; }

    // The non-empty related lists, each comma-separated ids: built-from first.
    const QStringList &associateEquipArray() const { return m_associateEquipArray; }

    // The back button's action: pops to the nearest equipment list or hero
    // detail screen below; with neither on the stack, one screen.
    void back(ui::Button *sender = nullptr);

    static QString encodeURL(const QString &text);

    ui::View *headerView() const { return m_headerView; }
    ui::ImageView *equipmentBackgroundImage() const { return m_equipmentBackgroundImage; }
    ui::Button *equipmentImage() const { return m_equipmentImage; }
    ui::Label *equipmentName() const { return m_equipmentName; }
    ui::ImageView *priceImage() const { return m_priceImage; }
    ui::Label *priceLabel() const { return m_priceLabel; }
    ui::TableView *tableView() const { return m_tableView; }

    // Table data source and delegate.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;

    // The text of a section's header.
    QString headerTitleForSection(int section) const;

    void viewSwitchTheme() override;

    // Header area height of the designed layout (before scaling to the screen).
    static constexpr double HeaderDesignHeight = 110;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void createTableView();
    void initHeaderProperty();
    static void initLabel(ui::Label *label, double fontSize, const QString &colorKey);

private:
    void buildOutlets();

    Record m_data;
    QStringList m_associateEquipArray;
    QPointer<ui::View> m_headerView;
    QPointer<ui::ImageView> m_equipmentBackgroundImage;
    QPointer<ui::Button> m_equipmentImage;
    QPointer<ui::Label> m_equipmentName;
    QPointer<ui::ImageView> m_priceImage;
    QPointer<ui::Label> m_priceLabel;
    QPointer<ui::TableView> m_tableView;
};
