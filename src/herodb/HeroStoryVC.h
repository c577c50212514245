#pragma once

#include "core/BaseViewController.h"
#include "herodb/model/HeroInfoData.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>

class DiscountCollectionReusableView;
class HeroVideoCell;

// The hero's background page: the hero's video played inline in the first
// row, the background story under a "背景故事" header in the second, all from
// the hero's record. Releasing the page ends the video.
class HeroStoryVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    HeroStoryVC();
    ~HeroStoryVC() override;

    // The hero the page shows; set before the view loads.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    void initTableView();
    // Ends the player of the first video cell the page handed out (nothing
    // without one).
    void destroyPlayer();

    ui::TableView *tableView() const { return m_tableView; }
    // Every video cell handed to the table, in order, once per hand-out.
    const QList<QPointer<HeroVideoCell>> &storeVideCell() const { return m_storeVideCell; }
    // The story section's header, made on first use.
    DiscountCollectionReusableView *header();

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;

    static constexpr double VideoRowHeight = 215;
    static constexpr double StoryHeaderHeight = 52;
    // Footer of every section: 10 on the 667-point design height.
    static double sectionFooterHeight();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<HeroInfoData> m_data;
    QPointer<ui::TableView> m_tableView;
    QList<QPointer<HeroVideoCell>> m_storeVideCell;
    QPointer<ui::View> m_header; // a DiscountCollectionReusableView
};
