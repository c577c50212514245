#include "widgets/YJSelectListView.h"

#include "core/BaseLabel.h"
#include "widgets/CustomButton.h"
#include "core/LineView.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxobject.h"
#include "core/kxplaceholder.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

const QString kSelectListTitleKey = QStringLiteral("T1");
const QString kSelectListLineKey = QStringLiteral("L2");
const QString kSelectListSelectedColor = QStringLiteral("5B9FF4");
const QString kSelectListFramePicture = QStringLiteral("下拉-选择内容背景");
const QString kSelectListNoOptions = QStringLiteral("没得数据或列数未设置");
const QString kSelectListNotARecord = QStringLiteral("参数格式不对");

constexpr double kSelectListIconX = 15;
constexpr double kSelectListIconRadius = 2;
constexpr double kSelectListTitleInset = 51;
constexpr double kSelectListFrameInset = 8;
constexpr double kSelectListFrameBorder = 0.5;
constexpr double kSelectListFrameRadius = 3;
constexpr double kSelectListBottomSpace = 4;
const ui::EdgeInsets kSelectListFrameCaps{13.5, 15, 13.5, 15};

bool selectListIsOption(const ui::View *view)
{
    return view->metaObject() == &CustomButton::staticMetaObject;
}

} // namespace

YJSelectListView::YJSelectListView(const ui::Rect &frame)
    : ui::ScrollView(frame)
{
    YJSelectListView::awakeFromNib();
}

YJSelectListView::~YJSelectListView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void YJSelectListView::awakeFromNib()
{
    setScrollEnabled(true);
    if (!m_selectBgView) {
        m_selectBgView = new ui::View(ui::Rect(0, 0, frame().width(), frame().height()));
        m_selectBgView->setAutoresizingMask(ui::FlexibleWidth);
        addSubview(m_selectBgView);
    }
    if (!m_line) {
        m_line = new LineView(ui::Rect(0, 0, ui::Screen::bounds().width(), 0.5));
        kxconfig::setConfigBackground(m_line, kSelectListLineKey);
        addSubview(m_line);
    }
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void YJSelectListView::setSelectList(const QVariantList &list)
{
    if (list.isEmpty() || m_rowCount <= 0) {
        fnd::log::warn(kSelectListNoOptions);
        return;
    }
    for (const QVariant &record : list) {
        if (!kxobject::isDictionary(record))
            fnd::log::warn(kSelectListNotARecord);
    }
    m_selectList = list;
    removeAllBtn();

    kxviewlayout::setFrameWidth(this, ui::Screen::bounds().width());
    const double columnWidth = frame().width() / double(m_rowCount);
    const double rowHeight = m_lineHeight == 0 ? DefaultLineHeight : m_lineHeight;
    m_titlesKeyed = !m_buttonColor.isValid();
    for (qint64 i = 0; i < list.size(); ++i) {
        // A record of another kind is an option without title, values or icon.
        addOption(list[i].toMap(), i, columnWidth, rowHeight);
    }

    const qint64 count = list.size();
    double height = rowHeight * double(count / m_rowCount) + kSelectListBottomSpace;
    if (m_borderColor.isValid())
        height -= kSelectListBottomSpace;
    if (count % m_rowCount != 0)
        height += rowHeight;
    setContentSize(ui::Size(frame().width(), height));
    kxviewlayout::setFrameHeight(m_selectBgView, height);
    m_line->setFrame(ui::Rect(0, height - 1, ui::Screen::bounds().width(), 1));
}

void YJSelectListView::addOption(const QVariantMap &record, qint64 index, double columnWidth, double rowHeight)
{
    auto *button = new CustomButton(ui::Rect(columnWidth * double(index % m_rowCount),
                                             rowHeight * double(index / m_rowCount), columnWidth, rowHeight));
    button->setTag(int(index));
    button->setLabelFont(m_buttonFont.value_or(ui::Font::systemFont(DefaultFontSize)));
    button->setTitleColor(m_buttonColor.isValid() ? m_buttonColor : KXAppEngine::colorForColorKey(kSelectListTitleKey),
                          ui::ControlStateNormal);
    button->setTitleColor(m_selectButtonColor.isValid() ? m_selectButtonColor
                                                        : kxcolor::kx_colorWithHexString(kSelectListSelectedColor),
                          ui::ControlStateSelected);
    kxviewlayout::setCustomObj(button, record.value("key"));
    kxviewlayout::setAnotherCusObj(button, record.value("object"));
    button->setTitle(record.value("value").toString(), ui::ControlStateNormal);
    button->addTarget(ui::TouchUpInside, this, [this, button] { onChangeType(button); });

    const QString icon = KXCommons::getRealString(record.value("image"));
    if (!icon.isEmpty())
        addIcon(button, icon, rowHeight);
    addSubview(button);
    m_optionViews.emplace_back(button);
    if (index == 0)
        setSelectButton(button);
    if (m_borderColor.isValid())
        addFrame(button, columnWidth);
}

void YJSelectListView::addIcon(CustomButton *button, const QString &address, double rowHeight)
{
    auto *icon = new ui::ImageView(ui::Rect(kSelectListIconX, (rowHeight - IconSize) / 2, IconSize, IconSize));
    kxwebimage::kx_setImageWithURL(icon, address, KXPlaceholderTypeTextSmall);
    kxviewlayout::setCornered(icon, float(kSelectListIconRadius));
    button->addSubview(icon);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets(ui::EdgeInsets(0, kSelectListTitleInset, 0, 0));
    // The title is the button's own label, which the insets do not move.
    BaseLabel *label = button->label();
    label->setFrame(ui::Rect(kSelectListTitleInset, 0,
                             button->frame().width() - kSelectListTitleInset - CustomButton::LabelInset,
                             button->frame().height()));
    button->setLabelAligment(ui::TextAlignment::Left);
}

void YJSelectListView::addFrame(CustomButton *button, double columnWidth)
{
    const double width = columnWidth - kSelectListFrameInset;
    const ui::Rect place(button->frame().midX() - width / 2, button->frame().midY() - FrameHeight / 2, width,
                         FrameHeight);
    ui::View *frameView = nullptr;
    if (m_useBorderImage) {
        auto *picture = new ui::ImageView(place);
        picture->setImage(ui::imageNamed(kSelectListFramePicture).stretchable(kSelectListFrameCaps));
        frameView = picture;
    } else {
        frameView = new ui::View(place);
        frameView->setBorderWidth(kSelectListFrameBorder);
        frameView->setBorderColor(m_borderColor);
        frameView->setCornerRadius(kSelectListFrameRadius);
    }
    frameView->setUserInteractionEnabled(false);
    insertSubviewAboveSubview(frameView, button);
    m_optionViews.emplace_back(frameView);
}

std::vector<CustomButton *> YJSelectListView::optionButtons(bool enabledOnly) const
{
    std::vector<CustomButton *> buttons;
    for (ui::View *child : subviews()) {
        if (!selectListIsOption(child))
            continue;
        auto *button = static_cast<CustomButton *>(child);
        if (enabledOnly ? button->isEnabled() : button->isUserInteractionEnabled())
            buttons.push_back(button);
    }
    return buttons;
}

void YJSelectListView::onChangeType(CustomButton *button)
{
    for (CustomButton *option : optionButtons(false))
        option->setSelected(option == button);
    if (!m_listSelected)
        return;
    const std::any *key = kxviewlayout::customObj(button);
    const std::any *object = kxviewlayout::anotherCusObj(button);
    const auto variant = [](const std::any *value) {
        const auto *v = value ? std::any_cast<QVariant>(value) : nullptr;
        return v ? *v : QVariant();
    };
    m_listSelected(button->titleForState(ui::ControlStateNormal), variant(key), variant(object));
}

void YJSelectListView::setSelectButton(CustomButton *button)
{
    button->setSelected(true);
    button->setTitle(button->titleForState(ui::ControlStateNormal), ui::ControlStateNormal);
}

void YJSelectListView::setSelectViewIndex(qint64 index)
{
    for (CustomButton *option : optionButtons(true)) {
        if (option->tag() == index)
            setSelectButton(option);
        else
            option->setSelected(false);
    }
}

void YJSelectListView::setSelectButtonColor(const QColor &color)
{
    m_selectButtonColor = color;
    for (CustomButton *option : optionButtons(true)) {
        option->setTitleColor(color, ui::ControlStateSelected);
        option->setSelected(option->isSelected());
    }
}

void YJSelectListView::setSelectBgViewColor(const QColor &color)
{
    m_selectBgViewColor = color;
    m_selectBgView->setBackgroundColor(color);
}

void YJSelectListView::removeAllBtn()
{
    for (const QPointer<ui::View> &view : m_optionViews)
        if (view)
            view->removeFromSuperview();
    m_optionViews.clear();
}

void YJSelectListView::touchesBegan(const ui::TouchSet &touches, const ui::Event &event)
{
    ui::ScrollView::touchesBegan(touches, event);
    if (m_cancelSelect)
        m_cancelSelect(*this);
}

void YJSelectListView::viewSwitchTheme()
{
    if (!m_titlesKeyed)
        return;
    const QColor title = KXAppEngine::colorForColorKey(kSelectListTitleKey);
    for (CustomButton *option : optionButtons(false)) {
        option->setTitleColor(title, ui::ControlStateNormal);
        option->setSelected(option->isSelected());
    }
}
