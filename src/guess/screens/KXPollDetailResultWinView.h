/*
 * Declares the result panel for a won bet, which adds its own controls, texts and two button
 * actions to the common result view. Data enters through setData and taps leave through the
 * inherited delegate.
 */
#pragma once

#include "guess/screens/KXPollDetailResultView.h"

namespace ui {
class ImageView;
}

// The bet won: the side chosen, the winnings, the user's wins and share,
// with buttons to share the win (code 4) and see the earnings board (1).
class KXPollDetailResultWinView : public KXPollDetailResultView {
    Q_OBJECT

public:
    // Public because viewFromNib creates the view with new. Constructing it directly skips
    // awakeFromNib and leaves the controls unstyled.
    KXPollDetailResultWinView();
    ~KXPollDetailResultWinView() override;

    void setData(std::shared_ptr<KBaseContent> data) override;

    ui::ImageView *pollSucceedImageView() const { return m_pollSucceedImageView; }
    ui::Label *youChoiceLabel() const { return m_youChoiceLabel; }
    ui::ImageView *pollWinIamgeView() const { return m_pollWinIamgeView; }
    ui::Label *winPointLabel() const { return m_winPointLabel; }
    ui::Label *firstLabel() const { return m_firstLabel; }
    ui::Label *secondLabel() const { return m_secondLabel; }
    ui::Button *shareButton() const { return m_shareButton; }
    ui::Label *pollStatusLabel() const { return m_pollStatusLabel; }
    ui::Button *rankingButton() const { return m_rankingButton; }

    void share();
    void goRank4ProfitAction();

    // The lowest control, the share button, ends at 212 + 36 = 248, so moving it down by more than
    // 12 needs a larger height.
    static constexpr double Height = 260;

protected:
    void awakeFromNib() override;

private:
    // The constructor sets these pointers once, and setData relies on them being there.
    ui::ImageView *m_pollSucceedImageView = nullptr;
    ui::Label *m_youChoiceLabel = nullptr;
    ui::ImageView *m_pollWinIamgeView = nullptr;
    ui::Label *m_winPointLabel = nullptr;
    ui::Label *m_firstLabel = nullptr;
    ui::Label *m_secondLabel = nullptr;
    ui::Button *m_shareButton = nullptr;
    ui::Label *m_pollStatusLabel = nullptr;
    ui::Button *m_rankingButton = nullptr;
};
