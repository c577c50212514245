#include "video/KXDownloadList.h"

#include "video/OfflineVideoManager.h"

#include "core/KXAppEngine.h"

#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// Under the status and navigation bars.
constexpr double kDownloadListBarsHeight = 64;
constexpr double kDownloadListFontSize = 15;
const QString kDownloadListTextKey = QStringLiteral("T3");

} // namespace

KXDownloadList::KXDownloadList() = default;

KXDownloadList::~KXDownloadList() = default;

void KXDownloadList::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    const ui::Size screen = view()->bounds().size;
    m_tableView = new ui::TableView(ui::Rect(0, 0, screen.width, screen.height - kDownloadListBarsHeight));
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->registerCell(CellIdentifier, [](const QString &identifier) {
        return new ui::TableViewCell(ui::TableViewCellStyle::Default, identifier);
    });
    m_tableView->setDataSource(this);
    view()->addSubview(m_tableView);
    m_tableView->reloadData();
}

void KXDownloadList::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (m_tableView)
        m_tableView->reloadData();
}

void KXDownloadList::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The screen that shows last hears of every item change.
    OfflineVideoManager::shareInstance().addProgressTarget(this, [this](const OfflineVideoManager::ItemPtr &) {
        if (m_tableView)
            m_tableView->reloadData();
    });
    if (m_tableView)
        m_tableView->reloadData();
}

int KXDownloadList::numberOfRows(ui::TableView &, int)
{
    return int(OfflineVideoManager::shareInstance().mOfflineVideoItems().size());
}

ui::TableViewCell *KXDownloadList::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = table.dequeueReusableCell(CellIdentifier, indexPath);
    const auto &items = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    ui::Label *label = cell->textLabel();
    label->setFont(ui::Font::systemFont(kDownloadListFontSize));
    label->setTextColor(KXAppEngine::colorForColorKey(kDownloadListTextKey));
    label->setText(indexPath.row < items.size() ? items.at(indexPath.row)->title : QString());
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}
