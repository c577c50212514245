#pragma once

#include "guess/screens/KXPollDetailResultView.h"

namespace ui {
class ImageView;
}

// The bet lost, or was settled without profit (the stake returned): the
// side chosen, the loss or "无收益", comforting lines, and buttons to go
// guessing (code 7), get more currency (6) and, without profit, see the
// earnings board (1).
class KXPollDetailResultLoseView : public KXPollDetailResultView {
    Q_OBJECT

public:
    KXPollDetailResultLoseView();
    ~KXPollDetailResultLoseView() override;

    void setData(std::shared_ptr<KBaseContent> data) override;

    ui::Label *yourChoiceLabel() const { return m_yourChoiceLabel; }
    ui::Label *pollFailedLabel() const { return m_pollFailedLabel; }
    ui::Label *twoFailedLbl() const { return m_twoFailedLbl; }
    ui::ImageView *pollFailedImageView() const { return m_pollFailedImageView; }
    ui::ImageView *pollLosedImageView() const { return m_pollLosedImageView; }
    ui::Button *gotoCompeteButton() const { return m_gotoCompeteButton; }
    ui::Button *makePointButton() const { return m_makePointButton; }
    ui::Label *tipLabel() const { return m_tipLabel; }
    ui::Label *losePointLabel() const { return m_losePointLabel; }
    ui::Label *typeLbl() const { return m_typeLbl; }
    ui::Button *rankingButton() const { return m_rankingButton; }

    void gotoCompete();
    void makePoint();
    void goRank4ProfitAction();

    static constexpr double Height = 280;

protected:
    void awakeFromNib() override;

private:
    ui::Label *m_yourChoiceLabel = nullptr;
    ui::Label *m_pollFailedLabel = nullptr;
    ui::Label *m_twoFailedLbl = nullptr;
    ui::ImageView *m_pollFailedImageView = nullptr;
    ui::ImageView *m_pollLosedImageView = nullptr;
    ui::Button *m_gotoCompeteButton = nullptr;
    ui::Button *m_makePointButton = nullptr;
    ui::Label *m_tipLabel = nullptr;
    ui::Label *m_losePointLabel = nullptr;
    ui::Label *m_typeLbl = nullptr;
    ui::Button *m_rankingButton = nullptr;
};
