/*
 * Runs a modal sheet from opening to removal: the constructor parks the panel just below the
 * visible area, show slides it up and hideSelf slides it down and detaches the view. A tap on the
 * dimmed cover, the cancel button and a pick all end in hideSelf. The list may be given by the
 * caller through setServerList or fetched by reloadData, and m_serverList being null is what lets
 * the retry button appear. Callbacks that can come late hold a QPointer to the sheet, so they do
 * nothing once it is gone.
 */
#include "usercenter/GameBindServerView.h"

#include "usercenter/model/KXRequestManager+UserCenter.h"
#include "usercenter/model/ServerList.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxthemecolor.h"
#include "network/KXResponse.h"

#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"

namespace {

constexpr double kSheetTitleX = 15;
constexpr double kSheetTitleWidth = 200;
constexpr double kSheetTitleFont = 16;
constexpr double kSheetHairline = 0.5;
constexpr double kSheetRegionColumn = 130;
constexpr double kSheetCancelFont = 20;
constexpr double kSheetPictureLift = 50;

const QString kSheetTitleBarKey = QStringLiteral("B15");
const QString kSheetTitleKey = QStringLiteral("T3");
const QString kSheetLineKey = QStringLiteral("L1");
const QString kSheetPanelKey = QStringLiteral("B12");
const QString kSheetCancelKey = QStringLiteral("T7");
const QString kSheetTitleFormat = QStringLiteral("选择%1");
const QString kSheetCancel = QStringLiteral("取消");

} // namespace

GameBindServerView::GameBindServerView(const ui::Rect &frame)
    : ui::View(frame)
{
    const double w = frame.width();
    const double v = frame.height();
    m_coverView = new ui::View(ui::Rect(0, 0, w, v));
    m_coverView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_coverView->setBackgroundColor(kxthemecolor::coverBgColor());
    m_coverView->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hideSelf(); }));
    addSubview(m_coverView);

    // For a covered height of 603 the panel is 493 high. Its top is placed at 603, the bottom
    // edge, where show picks it up.
    m_contentHeight = v * ContentShare;
    m_contentView = new ui::View(ui::Rect(0, v, w, m_contentHeight));
    addSubview(m_contentView);
    buildTitleBar();
    buildPicker();
    buildCancelButton();
}

GameBindServerView::~GameBindServerView() = default;

void GameBindServerView::buildTitleBar()
{
    const double w = frame().width();
    auto *bar = new ui::View(ui::Rect(0, 0, w, TitleHeight));
    kxconfig::setConfigBackground(bar, kSheetTitleBarKey);
    m_titleLabel = new BaseLabel(ui::Rect(kSheetTitleX, 0, kSheetTitleWidth, TitleHeight));
    m_titleLabel->setFont(ui::Font::systemFont(kSheetTitleFont));
    kxconfig::setConfigText(m_titleLabel, kSheetTitleKey);
    bar->addSubview(m_titleLabel);
    auto *line = new ui::View(ui::Rect(0, TitleHeight - kSheetHairline, w, kSheetHairline));
    kxconfig::setConfigBackground(line, kSheetLineKey);
    bar->addSubview(line);
    m_contentView->addSubview(bar);
}

void GameBindServerView::buildPicker()
{
    // The picker takes what the title and cancel bars leave: with a 493 point panel, 493 - 45 - 64
    // = 384. It needs m_contentHeight, so the constructor sets that before calling here.
    const ui::Rect frame(0, TitleHeight, this->frame().width(), m_contentHeight - TitleHeight - CancelHeight);
    m_serviceSelectView = new ServiceSelectView(frame, kSheetRegionColumn);
    kxconfig::setConfigBackground(m_serviceSelectView, kSheetPanelKey);
    // The picker may report after the sheet has been destroyed; the guarded pointer turns such a
    // report into a no-op.
    const QPointer<GameBindServerView> self(this);
    m_serviceSelectView->setSelectServer([self](const ServiceSelectView::Server &server, const ServiceSelectView::Region &region) {
        if (self)
            self->picked(server, region);
    });
    m_contentView->addSubview(m_serviceSelectView);
}

void GameBindServerView::buildCancelButton()
{
    const double w = frame().width();
    m_cancelButton = new ui::Button(ui::Rect(0, m_contentHeight - CancelHeight, w, CancelHeight));
    m_cancelButton->setTitle(kSheetCancel, ui::ControlStateNormal);
    m_cancelButton->titleLabel()->setFont(ui::Font::systemFont(kSheetCancelFont));
    kxconfig::setConfigNText(m_cancelButton, kSheetCancelKey);
    kxconfig::setConfigBackground(m_cancelButton, kSheetPanelKey);
    auto *line = new ui::View(ui::Rect(0, 0, w, kSheetHairline));
    kxconfig::setConfigBackground(line, kSheetLineKey);
    m_cancelButton->addSubview(line);
    m_cancelButton->addTarget(ui::TouchUpInside, this, [this] { hideSelf(); });
    m_contentView->addSubview(m_cancelButton);
}

void GameBindServerView::setTitleName(const QString &name)
{
    m_titleName = name;
    m_titleLabel->setText(kSheetTitleFormat.arg(name));
}

void GameBindServerView::setServerList(const std::shared_ptr<ServerList> &list)
{
    m_serverList = list;
    m_serviceSelectView->setServerList(list);
}

void GameBindServerView::setSelectServerId(const QString &serverId)
{
    m_selectServerId = serverId;
    m_serviceSelectView->setSelectServerId(serverId);
}

void GameBindServerView::setSelectArray(const QStringList &names)
{
    m_selectArray = names;
    m_serviceSelectView->setSelectArray(names);
}

void GameBindServerView::show()
{
    setAlpha(1);
    // Leaves the panel flush with the bottom: 603 - 493 puts its top at 110, with the dimmed cover
    // visible above.
    const double top = frame().height() - m_contentHeight;
    ui::Animation::animate(AnimationSeconds, [this, top] {
        ui::Rect f = m_contentView->frame();
        f.origin.y = top;
        m_contentView->setFrame(f);
    });
    // Does nothing when a list is already set, so callers that have one should hand it over before
    // show to avoid the retry button.
    addPlaceHolderView();
}

void GameBindServerView::hideSelf()
{
    const double bottom = frame().height();
    const QPointer<GameBindServerView> self(this);
    ui::Animation::animate(
        AnimationSeconds,
        [this, bottom] {
            // Besides fading the sheet, alpha 0 is the mark by which picked knows that it is
            // leaving and drops further picks.
            setAlpha(0);
            ui::Rect f = m_contentView->frame();
            f.origin.y = bottom;
            m_contentView->setFrame(f);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void GameBindServerView::picked(const ServiceSelectView::Server &server, const ServiceSelectView::Region &region)
{
    // The picker reports a moment after the tap: a sheet already leaving
    // has reported its pick.
    if (!superview() || alpha() == 0)
        return;
    // The block runs before the sheet starts to hide; a pick without a block still closes it.
    if (m_selectServer)
        m_selectServer(server, region);
    hideSelf();
}

void GameBindServerView::reloadData()
{
    // -1 stands for no running fetch. Both callbacks put it back before doing anything else, so a
    // failed fetch can be tried again.
    if (m_getDataHandle != -1)
        return;
    const QPointer<GameBindServerView> self(this);
    m_getDataHandle = KXRequestManagerTemp::getServerListSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_getDataHandle = -1;
            self->setServerList(ServerList::createWithDictionary(response.map()));
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            self->m_getDataHandle = -1;
            // Offers the retry button again, unless a list was set by the caller while the fetch
            // ran.
            self->addPlaceHolderView();
        });
}

ui::Button *GameBindServerView::placeHolderButton() const
{
    // The guarded pointer covers a destroyed button, the superview test one that still exists but
    // has been taken out of the panel.
    return m_placeHolderButton && m_placeHolderButton->superview() == m_contentView ? m_placeHolderButton.data() : nullptr;
}

void GameBindServerView::addPlaceHolderView()
{
    if (m_serverList)
        return;
    // The helper takes a view controller, so one is made on first need and kept for later calls.
    // The button it returns is moved into the panel below.
    if (!m_buttonScreen)
        m_buttonScreen = std::make_unique<ui::ViewController>();
    // Laid out for the picker's area, so that its picture centres there.
    m_buttonScreen->view()->setFrame(ui::Rect(ui::Point(0, 0), m_serviceSelectView->frame().size));
    const QPointer<GameBindServerView> self(this);
    ui::Button *button = kxl3::addNoDataButtonWithSEL(m_buttonScreen.get(), [self] {
        if (self)
            self->reloadData();
    });
    if (!button)
        return;
    // The picture is lifted only when no earlier button is alive. If the helper returned the same
    // button again, lifting each time would add up: 50, then 100.
    const bool first = !m_placeHolderButton;
    m_placeHolderButton = button;
    if (first) {
        if (ui::View *picture = button->viewWithTag(kxl3::NoDataImageTag)) {
            ui::Rect f = picture->frame();
            f.origin.y -= kSheetPictureLift;
            picture->setFrame(f);
        }
    }
    // The button was laid out at origin (0, 0); here it moves to the picker's place under the
    // title bar. Sitting just above the picker, it covers that and leaves the title and cancel
    // bars free.
    button->setFrame(m_serviceSelectView->frame());
    m_contentView->insertSubviewAboveSubview(button, m_serviceSelectView);
}
