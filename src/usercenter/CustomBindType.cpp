/*
 * Shows a panel that slides up over a darkened backdrop and lets the user pick one or several
 * choices for a record. The constructor builds the views and registers the cell class; setData
 * must follow, since it loads the choices, sizes the panel, restores the earlier selection and
 * starts the slide. Taps change m_seletedIndexs, from which cells take their selected look and
 * confirmOperation builds the text for the record. Confirming, cancelling and tapping the backdrop
 * all end in onback, which closes the panel once, runs the back block and has the view delete
 * itself.
 */
#include "usercenter/CustomBindType.h"

#include "usercenter/UserGameBindModelType1.h"
#include "usercenter/UserGameBindModelType2.h"
#include "usercenter/collectionTypeHeader.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"

#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString kBoardPanelKey = QStringLiteral("B3");
const QString kBoardGridKey = QStringLiteral("B12");
const QString kBoardCancelKey = QStringLiteral("T7");
const QString kBoardCancelLineKey = QStringLiteral("L2");
const QString kBoardCancel = QStringLiteral("取消");
const QString kBoardHeadingFormat = QStringLiteral("选择%1");
const QString kBoardCellId = QStringLiteral("cell");
const QString kBoardHeaderId = QStringLiteral("HeaderView");

constexpr double kBoardCancelFont = 20;
constexpr double kBoardCancelLine = 1;
constexpr double kBoardTextTileHeight = 38;
constexpr double kBoardPictureTileExtra = 23;

} // namespace

CustomBindType::CustomBindType(unsigned type) : ui::View(ui::Screen::bounds()), m_type(type)
{
    const double w = ui::Screen::bounds().width();
    // The tiles share what the insets and gaps leave. For instance, a width of 375 with insets of
    // 15 and three tiles 15 apart gives (375 - 30 - 30) / 3 = 105, so a picture tile is 105 + 23 =
    // 128 high, while a text tile stays at 38.
    const double tile = (w - edgeInsets.left - edgeInsets.right - (numOfRow - 1) * interItemSpace) / numOfRow;
    itemSize = ui::Size(tile, type == 1 ? kBoardTextTileHeight : tile + kBoardPictureTileExtra);
    createTable();
    getTypeData();
}

CustomBindType::~CustomBindType() = default;

void CustomBindType::createTable()
{
    const ui::Rect screen = ui::Screen::bounds();
    m_backView = new ui::Button(bounds());
    m_backView->setBackgroundColor(Qt::black);
    m_backView->setAlpha(0);
    m_backView->addTarget(ui::TouchUpInside, this, [this] { onback(); });
    addSubview(m_backView);

    // The panel starts just below the screen's lower edge, where it can't be seen until setData
    // slides it up. It is added after the backdrop so that it lies on top and gets its own taps.
    m_all = new ui::View(ui::Rect(0, screen.height(), screen.width(), bottomBarHeight));
    kxconfig::setConfigBackground(m_all, kBoardPanelKey);
    addSubview(m_all);

    m_layout = new ui::CollectionViewFlowLayout();
    m_colletionView = new ui::CollectionView(ui::Rect(0, 0, screen.width(), 0), m_layout);
    kxconfig::setConfigBackground(m_colletionView, kBoardGridKey);
    m_colletionView->setClipsToBounds(true);
    m_colletionView->setDataSource(this);
    m_colletionView->setDelegate(this);
    m_all->addSubview(m_colletionView);

    m_btn = new ui::Button(ui::Rect(0, 0, screen.width(), bottomBarHeight));
    m_btn->setTitle(kBoardCancel, ui::ControlStateNormal);
    m_btn->titleLabel()->setFont(ui::Font::systemFont(kBoardCancelFont));
    kxconfig::setConfigNText(m_btn, kBoardCancelKey);
    auto *line = new ui::View(ui::Rect(0, 0, screen.width(), kBoardCancelLine));
    line->setAutoresizingMask(ui::FlexibleWidth);
    kxconfig::setConfigBackground(line, kBoardCancelLineKey);
    m_btn->addSubview(line);
    m_btn->addTarget(ui::TouchUpInside, this, [this] { onback(); });
    m_all->addSubview(m_btn);
}

// Needs the layout and grid from createTable. Both cell classes are registered under the same
// identifier, so cellForItem can dequeue without asking for the type.
void CustomBindType::getTypeData()
{
    m_layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    m_layout->setHeaderReferenceSize(ui::Size(ui::Screen::bounds().width(), topBarHeight));
    m_colletionView->registerSupplementaryViewClass<collectionTypeHeader>(ui::CollectionView::ElementKindSectionHeader,
                                                                          kBoardHeaderId);
    if (m_type == 0)
        m_colletionView->registerCellClass<UserGameBindModelType1>(kBoardCellId);
    else
        m_colletionView->registerCellClass<UserGameBindModelType2>(kBoardCellId);
}

// The order matters: sizeGrid counts the choices that loadChoices brings, the reload draws the
// selection that fetchSeletedIndexs finds, and panelTop depends on the panel height that sizeGrid
// sets. Without a record the maximum is 0, which lets no tile be added to the selection.
void CustomBindType::setData(const std::shared_ptr<UserBindGameModelData> &data)
{
    m_data = data;
    m_maxSelectNum = data ? data->maxchoosenum.toInt() : 0;
    loadChoices();
    sizeGrid();
    fetchSeletedIndexs();
    m_colletionView->reloadData();
    const double panelTop = bounds().height() - ScreenTopBar - m_all->frame().height();
    ui::Animation::animate(AnimationSeconds, [this, panelTop] {
        ui::Rect frame = m_all->frame();
        frame.origin.y = panelTop;
        m_all->setFrame(frame);
        m_backView->setAlpha(BackdropAlpha);
    });
}

// Choices carried in the record itself win over a named table. With neither, a model is still
// created, because sizeGrid reads m_model without a check.
void CustomBindType::loadChoices()
{
    if (m_data && !KXCommons::judgeNil(m_data->simpledata))
        m_model = UserBindGameRoleModel::createWithJSONText(m_data->simpledata.toUtf8());
    else if (m_data && !KXCommons::judgeNil(m_data->datasourcetable))
        m_model = UserBindGameRoleModel::createWithTableName(m_data->datasourcetable);
    else
        m_model = UserBindGameRoleModel::create();
}

void CustomBindType::sizeGrid()
{
    const ui::Rect screen = ui::Screen::bounds();
    m_layout->setItemSize(itemSize);
    m_layout->setMinimumInteritemSpacing(interItemSpace);
    m_layout->setMinimumLineSpacing(lineSpace);
    m_layout->setSectionInset(edgeInsets);
    m_layout->setHeaderReferenceSize(ui::Size(screen.width(), topBarHeight));
    const auto count = m_model->data.size();
    const qsizetype perRow = std::max(1, numOfRow);
    // Rounds up to whole rows: 7 choices at 3 per row give (7 + 2) / 3 = 3 rows, and no choices
    // give 0.
    const qsizetype rows = (count + perRow - 1) / perRow;
    const double fixed = edgeInsets.top + edgeInsets.bottom + topBarHeight;
    // The gap after the last row is not needed, so it is taken off before the content is compared
    // with the room.
    const double content = fixed + rows * (itemSize.height + lineSpace) - lineSpace;
    const double room = screen.height() - ScreenTopBar - ScreenPictureShare * screen.width();
    const bool scrolls = content > room;
    // A grid that is too tall gets the room less the bottom bar, so that grid and bar together
    // fill the room exactly. Otherwise it takes its full height, including the gap after the last
    // row, and does not scroll.
    const double gridHeight = scrolls ? room - bottomBarHeight : fixed + rows * (itemSize.height + lineSpace);
    m_colletionView->setFrame(ui::Rect(0, 0, screen.width(), gridHeight));
    m_colletionView->setScrollEnabled(scrolls);
    m_btn->setFrame(ui::Rect(0, gridHeight, screen.width(), bottomBarHeight));
    ui::Rect panel = m_all->frame();
    panel.size.height = bottomBarHeight + gridHeight;
    m_all->setFrame(panel);
}

void CustomBindType::fetchSeletedIndexs()
{
    m_seletedIndexs.clear();
    if (!m_data || !m_model)
        return;
    const QString split = m_data->valuesplit.toString();
    // Splitting by an empty separator would cut the text into single characters, so without a
    // separator the whole text counts as one value.
    const QStringList parts = split.isEmpty() ? QStringList{m_data->showfield} : m_data->showfield.split(split);
    const auto choices = m_model->data.records();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // With "a,c" stored, "," as separator and the choices a, b, c, items 0 and 2 are selected.
        // A stored value that matches no choice is not selected, and so is dropped from the text
        // at the next confirmation.
        const QString value = choices[i]->valueForKey(m_data->sourcekeyfield);
        if (!value.isEmpty() && parts.contains(value))
            m_seletedIndexs.push_back(ui::IndexPath::forItem(int(i), 0));
    }
}

// The reverse of fetchSeletedIndexs, using the same separator and key field. Values follow the
// order of the index paths: with a and c restored and b tapped afterwards, the text is "a,c,b".
QString CustomBindType::buildCurrentTextWithSelectedIndexs(const std::vector<ui::IndexPath> &indexPaths) const
{
    if (!m_data || !m_model)
        return QStringLiteral("");
    QStringList values;
    for (const ui::IndexPath &indexPath : indexPaths) {
        const auto choice = m_model->data.recordAt(indexPath.item());
        const QString value = choice ? choice->valueForKey(m_data->sourcekeyfield) : QString();
        if (!value.isEmpty())
            values << value;
    }
    // Nothing chosen writes the empty text, never a null one.
    return values.isEmpty() ? QStringLiteral("") : values.join(m_data->valuesplit.toString());
}

bool CustomBindType::isSelected(const ui::IndexPath &indexPath) const
{
    return std::find(m_seletedIndexs.begin(), m_seletedIndexs.end(), indexPath) != m_seletedIndexs.end();
}

int CustomBindType::numberOfItems(ui::CollectionView &, int) { return m_model ? int(m_model->data.size()) : 0; }

ui::CollectionViewCell *CustomBindType::cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath)
{
    ui::CollectionViewCell *cell = collectionView.dequeueReusableCell(kBoardCellId, indexPath);
    const auto choice = m_model->data.recordAt(indexPath.item());
    const bool chosen = isSelected(indexPath);
    // Only the class registered for this type can match. The border is set in both states because
    // a reused cell may still show that of another item.
    if (auto *picture = dynamic_cast<UserGameBindModelType1 *>(cell)) {
        picture->setData(choice);
        picture->setBorderSelect(chosen);
    } else if (auto *text = dynamic_cast<UserGameBindModelType2 *>(cell)) {
        text->setData(choice);
        text->setBorderSelect(chosen);
    }
    return cell;
}

ui::CollectionReusableView *CustomBindType::viewForSupplementaryElement(ui::CollectionView &collectionView,
                                                                        const QString &kind,
                                                                        const ui::IndexPath &indexPath)
{
    auto *header = dynamic_cast<collectionTypeHeader *>(
        collectionView.dequeueReusableSupplementaryView(kind, kBoardHeaderId, indexPath));
    if (!header)
        return nullptr;
    header->label()->setText(kBoardHeadingFormat.arg(m_data ? m_data->name : QString()));
    // Only a choice of several needs the button, as a single choice confirms on the tap. Both
    // branches set button and block in full, since a dequeued header may keep them from earlier
    // use.
    if (m_maxSelectNum > 1) {
        header->confirmButton()->setHidden(false);
        header->setConfirmBlock([this] { confirmOperation(); });
    } else {
        header->hiddenConfirmBtn();
        header->setConfirmBlock({});
    }
    return header;
}

void CustomBindType::didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath)
{
    if (m_closing)
        return;
    const bool chosen = isSelected(indexPath);
    // At the limit a further tile is refused, but a chosen one can still be tapped off: with a
    // maximum of 3 and three chosen, a fourth tap shows the toast, while a tap on a chosen tile
    // leaves two.
    if (m_maxSelectNum != 1 && qsizetype(m_seletedIndexs.size()) >= m_maxSelectNum && !chosen) {
        ui::Toast::showInfo(TooManyFormat.arg(m_maxSelectNum));
        return;
    }
    if (m_maxSelectNum == 1) {
        // A single choice replaces the earlier one and closes the panel, even when the tapped tile
        // was already chosen.
        m_seletedIndexs = {indexPath};
        confirmOperation();
        return;
    }
    if (chosen)
        m_seletedIndexs.erase(std::find(m_seletedIndexs.begin(), m_seletedIndexs.end(), indexPath));
    else
        m_seletedIndexs.push_back(indexPath);
    collectionView.reloadItems({indexPath});
}

void CustomBindType::confirmOperation()
{
    if (m_closing)
        return;
    const QString text = buildCurrentTextWithSelectedIndexs(m_seletedIndexs);
    // showfield is also what fetchSeletedIndexs reads, so showing the same record again restores
    // this selection. Cancelling skips this step and leaves the record as it was.
    if (m_data) {
        m_data->currentText = text;
        m_data->showfield = text;
    }
    onback();
}

void CustomBindType::showInView(ui::View *view)
{
    if (view)
        view->addSubview(this);
}

void CustomBindType::onback()
{
    // The flag is never reset, so further taps during the slide-out neither write the record again
    // nor run the back block twice.
    if (m_closing)
        return;
    m_closing = true;
    const double below = bounds().height();
    ui::Animation::animate(
        AnimationSeconds,
        [this, below] {
            ui::Rect frame = m_all->frame();
            frame.origin.y = below;
            m_all->setFrame(frame);
            m_backView->setAlpha(0);
        },
        [self = QPointer<CustomBindType>(this)](bool) {
            // The view may be destroyed before the animation ends, hence the weak pointer. The
            // block runs after a cancel as well as a confirmation, and it must not delete the view
            // itself, because the view is used again right after it.
            if (!self)
                return;
            if (self->m_backBlock)
                self->m_backBlock();
            self->removeFromSuperview();
            self->deleteLater();
        });
}
