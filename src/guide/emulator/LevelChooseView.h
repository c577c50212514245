#pragma once

#include "guide/emulator/LevelChooseModel.h"

#include "ui/View.h"

#include <functional>
#include <memory>

class BaseLabel;

namespace ui {
class Button;
class Slider;
}

// The level chooser: "等级", a minus button, a slider from 0 to the highest
// level, the level text and a plus button. Every move reports the level as
// a whole number (the fraction dropped) to the change block.
class LevelChooseView : public ui::View {
    Q_OBJECT

public:
    using ChangeBlock = std::function<void(qint64 level)>;

    LevelChooseView(const ui::Rect &frame, std::shared_ptr<LevelChooseModel> model, ChangeBlock changeBlock);
    static LevelChooseView *initWithFrame(const ui::Rect &frame, std::shared_ptr<LevelChooseModel> model,
                                          ChangeBlock changeBlock);
    // As wide as the screen and 40 high. (A class operation despite its name.)
    static LevelChooseView *initWithModel(std::shared_ptr<LevelChooseModel> model, ChangeBlock changeBlock);

    const std::shared_ptr<LevelChooseModel> &chooseModel() const { return m_chooseModel; }
    const ChangeBlock &changeBlock() const { return m_changeBlock; }
    void setChangeBlock(ChangeBlock block) { m_changeBlock = std::move(block); }

    ui::Button *minusButton() const { return m_minusButton; }
    ui::Button *addButoon() const { return m_addButoon; }
    ui::Slider *chooseSlide() const { return m_chooseSlide; }
    BaseLabel *levelLabel() const { return m_levelLabel; }

    // Tag 11 one level up, tag 10 one down, within the slider's range;
    // other tags do nothing.
    void ButtonPressed(ui::Button &sender);
    void sliderValueChange();

    static constexpr double RowHeight = 40;
    static constexpr int MinusTag = 10;
    static constexpr int PlusTag = 11;

private:
    ui::Button *makeButton(const QString &title, int tag);

    std::shared_ptr<LevelChooseModel> m_chooseModel;
    ChangeBlock m_changeBlock;
    ui::Button *m_minusButton = nullptr;
    ui::Button *m_addButoon = nullptr;
    ui::Slider *m_chooseSlide = nullptr;
    BaseLabel *m_levelLabel = nullptr;
};
