#include "widgets/KXPopupMenu.h"

#include "widgets/KXPopupMenuCell.h"
#include "widgets/KXPopupMenuItem.h"

#include "core/KXAppEngine.h"

#include "layout/Constraints.h"
#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"

namespace {

const QString kPopupFramePicture = QStringLiteral("动态-回复背景-下");
const QString kPopupTitleKey = QStringLiteral("T10");
const QString kPopupTouchedKey = QStringLiteral("T7");
const QString kPopupCellIdentifier = QStringLiteral("cell");
// Only the middle of the frame picture stretches; its arrow sits in the
// unstretched right 32 points.
const ui::EdgeInsets kPopupFrameCaps{10, 5, 5, 32};
const ui::EdgeInsets kPopupRowsInset{10, 5, 5, 5};
constexpr float kPopupCollapsedPriority = 700;

ui::Image popupIcon(const QString &name)
{
    return name.isEmpty() ? ui::Image() : ui::imageNamed(name);
}

} // namespace

KXPopupMenu::KXPopupMenu(const ui::Rect &frame)
    : ui::View(frame)
{
    KXPopupMenu::awakeFromNib();
}

void KXPopupMenu::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);

    m_bgView = new ui::View();
    m_bgView->setBackgroundColor(Qt::transparent);
    addSubview(m_bgView);
    ui::constraints::make(m_bgView, [this](ui::ConstraintMaker &make) {
        make.size().equalTo(ui::Size(0, 0)).priority(kPopupCollapsedPriority);
        make.top().left().equalTo(this);
    });

    m_bgImageView = new ui::ImageView();
    m_bgImageView->setBackgroundColor(Qt::transparent);
    m_bgImageView->setImage(ui::imageNamed(kPopupFramePicture).stretchable(kPopupFrameCaps));
    m_bgView->addSubview(m_bgImageView);
    ui::constraints::make(m_bgImageView, [this](ui::ConstraintMaker &make) { make.edges().equalTo(m_bgView); });

    m_tableView = new ui::TableView();
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setScrollEnabled(false);
    m_tableView->setBounces(false);
    m_tableView->setAllowsMultipleSelection(true);
    m_tableView->registerCellClass<KXPopupMenuCell>(kPopupCellIdentifier);
    m_bgView->addSubview(m_tableView);
    ui::constraints::make(m_tableView, [this](ui::ConstraintMaker &make) {
        make.edges().equalTo(m_bgView).insets(kPopupRowsInset);
    });
}

std::shared_ptr<KXPopupMenuItem> KXPopupMenu::addItem(const QString &title, const QString &normalImage,
                                                      const QString &highlightedImage, qint64 tag)
{
    auto item = std::make_shared<KXPopupMenuItem>();
    item->title = title;
    item->normalImage = popupIcon(normalImage);
    item->highlightedImage = popupIcon(highlightedImage);
    item->normalColor = KXAppEngine::colorForColorKey(kPopupTitleKey);
    item->highlightedColor = KXAppEngine::colorForColorKey(kPopupTouchedKey);
    item->tag = tag;
    m_dataArray.append(item);
    return item;
}

void KXPopupMenu::reloadData()
{
    if (!m_dataSources)
        return;
    m_dataArray.clear();
    m_dataSources(this, [this](const QString &title, const QString &normal, const QString &highlighted, qint64 tag) {
        return addItem(title, normal, highlighted, tag);
    });
    m_tableView->reloadData();
}

void KXPopupMenu::showFromPoint(const ui::Point &point)
{
    reloadData();
    const qsizetype rows = m_dataArray.size();
    ui::Window *window = ui::Window::keyWindow();
    if (!window)
        return;
    window->addSubview(this);
    ui::constraints::remake(this, [window](ui::ConstraintMaker &make) { make.edges().equalTo(window); });
    ui::constraints::remake(m_bgView, [this, point, rows](ui::ConstraintMaker &make) {
        make.width().equalTo(BoxWidth);
        make.height().equalTo(RowHeight * double(rows) + FrameHeight);
        make.top().equalTo(this).offset(point.y);
        make.left().equalTo(this).offset(point.x - (BoxWidth - PointToRightEdge));
    });
    window->layoutIfNeeded();
}

void KXPopupMenu::dismiss() { removeFromSuperview(); }

int KXPopupMenu::numberOfRows(ui::TableView &, int) { return int(m_dataArray.size()); }

ui::TableViewCell *KXPopupMenu::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<KXPopupMenuCell *>(tableView.dequeueReusableCell(kPopupCellIdentifier, indexPath));
    cell->configWithItem(m_dataArray.value(indexPath.row));
    return cell;
}

std::optional<double> KXPopupMenu::heightForRow(ui::TableView &, const ui::IndexPath &) { return RowHeight; }

void KXPopupMenu::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (m_didSelected)
        m_didSelected(this, m_dataArray.value(indexPath.row));
}

void KXPopupMenu::touchesEnded(const ui::TouchSet &, const ui::Event &)
{
    if (m_didCanceled)
        m_didCanceled(this);
    else
        dismiss();
}
