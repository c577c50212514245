#include "network/UcmConfigController.h"

#include "network/UcmConfigCell.h"

#include "core/KXAppEngine.h"

namespace {

// Under the status and navigation bars.
constexpr double kBarsHeight = 64;

} // namespace

UcmConfigController::UcmConfigController(unsigned configType) : m_configType(configType) {}

ui::TableView *UcmConfigController::tableView()
{
    if (!m_tableView) {
        const ui::Size screen = view()->bounds().size;
        auto *table = new ui::TableView(ui::Rect(0, 0, screen.width, screen.height - kBarsHeight));
        table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        table->setBackgroundColor(Qt::transparent);
        table->registerCell(CellIdentifier, [](const QString &identifier) { return new UcmConfigCell(identifier); });
        table->setDataSource(this);
        table->setDelegate(this);
        m_tableView = table;
    }
    return m_tableView;
}

void UcmConfigController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    loadRows();
    view()->addSubview(tableView());
    tableView()->reloadData();
}

void UcmConfigController::loadRows()
{
    m_dataArray.clear();
    if (m_configType == RemoteConfiguration) {
        const QVariantMap configuration = KXAppEngine::ucmConfigDic();
        for (auto it = configuration.cbegin(); it != configuration.cend(); ++it)
            m_dataArray.append(UCMConfigModel{it.key(), it.value().toString()});
    } else if (m_configType == PushClientId) {
        const auto push = KXAppEngine::geTuiManager();
        m_dataArray.append(UCMConfigModel{ClientIdTitle, push ? push->clientId() : QString()});
    }
}

int UcmConfigController::numberOfRows(ui::TableView &, int) { return int(m_dataArray.size()); }

ui::TableViewCell *UcmConfigController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<UcmConfigCell *>(table.dequeueReusableCell(CellIdentifier, indexPath));
    cell->setModel(m_dataArray.at(indexPath.row));
    return cell;
}

std::optional<double> UcmConfigController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return UcmConfigCell::heightForModel(m_dataArray.at(indexPath.row), view()->bounds().size.width);
}
