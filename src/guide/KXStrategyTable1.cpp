/*
 * Loads the whole faction list once in viewDidLoad and then serves the table from m_factions, cut
 * into slices of ButtonsPerRow. The list is filled before the table gets its data source, so the
 * first row count already sees it. A tap comes back from the cell through the block set in
 * cellForRow.
 */
#include "guide/KXStrategyTable1.h"

#include "guide/model/PLMFactionList.h"

#include "network/KBaseContent+Strategy.h"

#include "foundation/ClassRegistry.h"

#include <QColor>

#include <algorithm>

KXStrategyTable1::KXStrategyTable1() = default;

KXStrategyTable1::~KXStrategyTable1()
{
    // The table holds plain pointers to this controller and may outlive it, so they are taken back
    // here. m_tableView is a QPointer and reads null if the table went first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool KXStrategyTable1::registerByName()
{
    // The static makes the registration run once; later calls return the first result.
    static const bool registered = fnd::ClassRegistry::registerClass<KXStrategyTable1, ui::ViewController>(
        QStringLiteral("KXStrategyTable1"));
    return registered;
}

void KXStrategyTable1::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    const QString file = viewData() ? viewData()->localDataPath : QString();
    const auto list = KBaseContentStrategy::initWithViewDataFileName<PLMFactionList>(file);
    m_factions.clear();
    for (const auto &faction : list->data.records())
        m_factions.push_back(faction);

    m_tableView = new ui::TableView(ui::Rect(ui::Point(), view()->bounds().size), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // The screen's themed background shows between the buttons.
    m_tableView->setBackgroundColor(QColor(Qt::transparent));
    m_tableView->registerCellClass<KXStrategyCell1>(KXStrategyCell1::ReuseIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

int KXStrategyTable1::numberOfSections(ui::TableView &)
{
    return 1;
}

int KXStrategyTable1::numberOfRows(ui::TableView &, int)
{
    const int n = int(m_factions.size());
    // Division rounded up: 9 factions give (9 + 3) / 4 = 3 rows, 8 give 2 and none gives 0.
    return (n + KXStrategyCell1::ButtonsPerRow - 1) / KXStrategyCell1::ButtonsPerRow;
}

ui::TableViewCell *KXStrategyTable1::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The cast holds because viewDidLoad registered this class under the same identifier.
    auto *cell = static_cast<KXStrategyCell1 *>(
        tableView.dequeueReusableCell(KXStrategyCell1::ReuseIdentifier, indexPath));
    const size_t from = size_t(indexPath.row) * KXStrategyCell1::ButtonsPerRow;
    // The last row may be short: with 9 factions, row 2 runs from 8 to min(12, 9) = 9 and gets one
    // record.
    const size_t to = std::min(from + KXStrategyCell1::ButtonsPerRow, m_factions.size());
    cell->setData(KXStrategyCell1::Records(m_factions.begin() + qsizetype(from), m_factions.begin() + qsizetype(to)));
    // The block stays in the cell, which could be tapped after the screen is gone; the QPointer
    // then reads null and the tap does nothing.
    QPointer<KXStrategyTable1> self(this);
    cell->setSelectedBlock([self](KXStrategyCell1 &, int, const KXStrategyCell1::Record &faction) {
        if (self)
            self->goToNextPage(faction, std::any());
    });
    return cell;
}

std::optional<double> KXStrategyTable1::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return KXStrategyCell1::cellHeight(std::any());
}
