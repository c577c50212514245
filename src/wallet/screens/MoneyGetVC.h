#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class WelfareInfoData;

namespace ui {
class ImageView;
class Label;
class TableView;
}

// The free-currency offers of currency "a" as cards, each claimable offer
// claimed with one tap. The list is fetched once, when the view loads; a
// failed list shows the failure picture and text over the empty table.
class MoneyGetVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    MoneyGetVC();
    ~MoneyGetVC() override;

    // Absent until the list has arrived.
    const std::optional<std::vector<std::shared_ptr<WelfareInfoData>>> &welfareArray() const { return m_welfareArray; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::ImageView *failureImage() const { return m_failureImage; }
    ui::Label *failureLabel() const { return m_failureLabel; }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString FailureText = QStringLiteral("加载失败，请检查网络");

protected:
    void viewDidLoad() override;

private:
    void buildFailureViews();
    void showFailure();

    std::optional<std::vector<std::shared_ptr<WelfareInfoData>>> m_welfareArray;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::ImageView> m_failureImage;
    QPointer<ui::Label> m_failureLabel;
};
