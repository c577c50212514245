#pragma once

#include "guess/screens/KXPollDetailResultView.h"

// The bet did not go through: the failure text and a retry button (code 3).
class KXPollDetailResultFaildView : public KXPollDetailResultView {
    Q_OBJECT

public:
    KXPollDetailResultFaildView();
    ~KXPollDetailResultFaildView() override;

    ui::Label *faildDesLbl() const { return m_faildDesLbl; }
    ui::Button *retryButton() const { return m_retryButton; }

    void onRetry();

    static constexpr double Height = 160;

protected:
    void awakeFromNib() override;

private:
    ui::Label *m_faildDesLbl = nullptr;
    ui::Button *m_retryButton = nullptr;
};
