/*
 * Lays out a one-row level picker: caption, minus button, slider, level text and plus button. The
 * slider holds the current level; the buttons move it by one and then take the same path as a
 * drag, sliderValueChange, which rewrites the text and tells the owner through the change block.
 * The model only supplies the start and the upper end and is not written back.
 */
#include "guide/emulator/LevelChooseView.h"

#include "core/BaseLabel.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/Slider.h"
#include "ui/text/Font.h"

#include <cmath>

namespace {
const QString kChooserCaption = QStringLiteral("等级");
const QString kChooserMinusTitle = QStringLiteral("一");
const QString kChooserPlusTitle = QStringLiteral("十");
const QString kChooserLevelFormat = QStringLiteral("%1级");
constexpr double kChooserButtonSide = 20;
constexpr double kChooserButtonFontSize = 15;
// Half of the button's side, which makes the border a circle.
constexpr double kChooserButtonCornerRadius = 10;
constexpr double kChooserLevelLabelWidth = 80;
constexpr double kChooserLevelLabelHeight = 30;
}

// A null model is replaced by a default one, with start and maximum both 0, so the code below can
// read it unchecked.
LevelChooseView::LevelChooseView(const ui::Rect &frame, std::shared_ptr<LevelChooseModel> model,
                                 ChangeBlock changeBlock)
    : ui::View(frame), m_chooseModel(model ? std::move(model) : std::make_shared<LevelChooseModel>()),
      m_changeBlock(std::move(changeBlock))
{
    const double w = frame.width();
    const double h = frame.height();
    // Each part is sized from the origin and then placed by its centre as a share of the frame.
    // The slider, 0.45w wide around 0.55w, runs from 0.325w to 0.775w, or 121.875 to 290.625 at a
    // width of 375.
    auto *caption = new BaseLabel(ui::Rect(0, 0, 0.2 * w, 0.8 * h));
    caption->setCenter(ui::Point(0.15 * w, 0.5 * h));
    caption->setText(kChooserCaption);
    addSubview(caption);

    m_minusButton = makeButton(kChooserMinusTitle, MinusTag);
    m_minusButton->setCenter(ui::Point(0.27 * w, 0.5 * h));

    m_chooseSlide = new ui::Slider(ui::Rect(0, 0, 0.45 * w, 0.5 * h));
    m_chooseSlide->setCenter(ui::Point(0.55 * w, 0.5 * h));
    // The range is set before the value, because the slider keeps its value within the range it
    // has at that moment.
    m_chooseSlide->setMinimumValue(0);
    m_chooseSlide->setMaximumValue(double(m_chooseModel->levelValueFix));
    m_chooseSlide->setValue(double(m_chooseModel->levelValueNow));
    // Attached after the starting value is set, so building the view does not run the change
    // block.
    m_chooseSlide->addTarget(ui::ValueChanged, this, [this] { sliderValueChange(); });
    addSubview(m_chooseSlide);

    m_levelLabel = new BaseLabel(ui::Rect(0, 0, kChooserLevelLabelWidth, kChooserLevelLabelHeight));
    m_levelLabel->setCenter(ui::Point(0.85 * w, 0.5 * h));
    m_levelLabel->setTextAlignment(ui::TextAlignment::Center);
    m_levelLabel->setText(kChooserLevelFormat.arg(m_chooseModel->levelValueNow));
    addSubview(m_levelLabel);

    // Made after the level label, so it lies on top where their frames meet near the right edge.
    m_addButoon = makeButton(kChooserPlusTitle, PlusTag);
    m_addButoon->setCenter(ui::Point(0.95 * w, 0.5 * h));
}

LevelChooseView *LevelChooseView::initWithFrame(const ui::Rect &frame, std::shared_ptr<LevelChooseModel> model,
                                                ChangeBlock changeBlock)
{
    return new LevelChooseView(frame, std::move(model), std::move(changeBlock));
}

LevelChooseView *LevelChooseView::initWithModel(std::shared_ptr<LevelChooseModel> model, ChangeBlock changeBlock)
{
    // Takes the full screen width and a fixed height; an owner that needs another size uses
    // initWithFrame.
    return new LevelChooseView(ui::Rect(0, 0, ui::Screen::bounds().width(), RowHeight), std::move(model),
                               std::move(changeBlock));
}

// The button starts at the origin, and the caller has to set its centre. The tag is what
// ButtonPressed later tells the two buttons apart by.
ui::Button *LevelChooseView::makeButton(const QString &title, int tag)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, 0, kChooserButtonSide, kChooserButtonSide));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(QColor(Qt::black), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kChooserButtonFontSize));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    button->setBorderColor(QColor(Qt::black));
    button->setBorderWidth(1);
    button->setCornerRadius(kChooserButtonCornerRadius);
    button->setTag(tag);
    button->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
        ButtonPressed(static_cast<ui::Button &>(sender));
    });
    addSubview(button);
    return button;
}

void LevelChooseView::ButtonPressed(ui::Button &sender)
{
    double step = 0;
    // The tag gives the direction, and an unknown tag changes nothing. With a maximum of 60, plus
    // turns 5 into 6 and leaves 60 at 60.
    if (sender.tag() == PlusTag)
        step = 1;
    else if (sender.tag() == MinusTag)
        step = -1;
    else
        return;
    // The slider holds the value within 0 and the highest level.
    m_chooseSlide->setValue(m_chooseSlide->value() + step);
    // Called directly so that the text and the owner follow a tap too. At either end of the range
    // the block still runs, with the unchanged level.
    sliderValueChange();
}

void LevelChooseView::sliderValueChange()
{
    // Read back from the slider instead of passed in, so the limited value is used, not the one
    // asked for.
    const double value = m_chooseSlide->value();
    m_levelLabel->setText(kChooserLevelFormat.arg(QString::number(value, 'f', 0)));
    if (m_changeBlock)
        m_changeBlock(qint64(value));
}
