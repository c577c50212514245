#include "widgets/CusAlertViewNib.h"

#include "foundation/Log.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// The layouts are drawn for the default phone screen; the root stretches
// over the alert and the card keeps its place in proportion.
constexpr ui::Size kDesignScreen = ui::HostWindow::defaultSize();
constexpr double kCardWidth = 270;
constexpr double kCardTopShare = 0.2;
const QColor kDimColor = QColor(0, 0, 0, 102);

constexpr double kPadding = 15;
constexpr double kTitleTop = 16;
constexpr double kTitleHeight = 22;
constexpr double kTitleFontSize = 17;
constexpr double kFirstInputTop = 50;
constexpr double kInputHeight = 34;
constexpr double kInputStep = 42;
constexpr double kFieldInset = 6;
constexpr double kFieldFontSize = 15;
constexpr double kButtonsGap = 16;
constexpr double kButtonHeight = 44;
constexpr double kButtonFontSize = 17;
constexpr double kCusAlertViewNibSplitThickness = 1; // the alert's set-up thins them

struct Layout {
    int inputs = 1;
    // Fields after the first that no outlet names, by tag (0: named textField2).
    int extraFieldTags[2] = {0, 0};
    bool secure = false;
};

ui::ImageView *addInput(ui::View *card, int row)
{
    auto *frame = new ui::ImageView(
        ui::Rect(kPadding, kFirstInputTop + row * kInputStep, kCardWidth - 2 * kPadding, kInputHeight));
    card->addSubview(frame);
    return frame;
}

ui::TextField *addField(ui::View *card, const ui::ImageView *frame, bool secure)
{
    auto *field = new ui::TextField(frame->frame().insetBy(kFieldInset, 0));
    field->setFont(ui::Font::systemFont(kFieldFontSize));
    field->setSecureTextEntry(secure);
    card->addSubview(field);
    return field;
}

ui::Button *addButton(ui::View *card, double x, double y)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(x, y, kCardWidth / 2, kButtonHeight));
    button->titleLabel()->setFont(ui::Font::systemFont(kButtonFontSize));
    card->addSubview(button);
    return button;
}

CusAlertViewOutlets build(const Layout &layout)
{
    CusAlertViewOutlets o;
    o.mainView = new ui::View(ui::Rect(0, 0, kDesignScreen.width, kDesignScreen.height));
    o.mainView->setBackgroundColor(kDimColor);

    const double splitY = kFirstInputTop + (layout.inputs - 1) * kInputStep + kInputHeight + kButtonsGap;
    o.contentView = new ui::View(ui::Rect((kDesignScreen.width - kCardWidth) / 2, kDesignScreen.height * kCardTopShare,
                                          kCardWidth, splitY + kButtonHeight));
    o.contentView->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                       | ui::FlexibleBottomMargin);
    o.mainView->addSubview(o.contentView);

    o.titleLbl = new ui::Label(ui::Rect(kPadding, kTitleTop, kCardWidth - 2 * kPadding, kTitleHeight));
    o.titleLbl->setFont(ui::Font::boldSystemFont(kTitleFontSize));
    o.titleLbl->setTextAlignment(ui::TextAlignment::Center);
    o.contentView->addSubview(o.titleLbl);

    QPointer<ui::ImageView> *frames[] = {&o.inputBg, &o.inputBg2, &o.inputBg3};
    for (int row = 0; row < layout.inputs; ++row) {
        *frames[row] = addInput(o.contentView, row);
        ui::TextField *field = addField(o.contentView, *frames[row], layout.secure);
        if (row == 0)
            o.textField = field;
        else if (layout.extraFieldTags[row - 1] == 0)
            o.textField2 = field;
        else
            field->setTag(layout.extraFieldTags[row - 1]);
    }

    o.longSplite = new ui::View(ui::Rect(0, splitY, kCardWidth, kCusAlertViewNibSplitThickness));
    o.contentView->addSubview(o.longSplite);
    o.cancelBtn = addButton(o.contentView, 0, splitY);
    o.OKBtn = addButton(o.contentView, kCardWidth / 2, splitY);
    o.shortSplite = new ui::View(ui::Rect(kCardWidth / 2, splitY, kCusAlertViewNibSplitThickness, kButtonHeight));
    o.contentView->addSubview(o.shortSplite);
    return o;
}

} // namespace

namespace CusAlertViewNib {

CusAlertViewOutlets load(const QString &name)
{
    if (name == OneField)
        return build({.inputs = 1});
    if (name == TwoFields)
        return build({.inputs = 2});
    if (name == ChangePassword)
        return build({.inputs = 3, .extraFieldTags = {NewPasswordTag, RepeatPasswordTag}, .secure = true});
    fnd::log::error(QStringLiteral("CusAlertView: no layout named %1").arg(name));
    return {};
}

} // namespace CusAlertViewNib
