#pragma once

#include "guess/screens/KXGuessDetailResultDelegate.h"

#include "ui/View.h"

#include <QString>

#include <memory>

class GuessDetail;
class GuessDetailOption;

namespace ui {
class Button;
class Label;
}

// The panels under the match-and-bet header of the guess detail: the bet
// panel (0), the retry panel (1), a placed bet (2) and the outcomes (3 won,
// 4 refunded, 5 lost). Each fills itself from the guess it is given and
// hands its buttons to the delegate; they check nothing themselves.
class KXGuessDetailResult : public ui::View {
    Q_OBJECT

public:
    ~KXGuessDetailResult() override;

    KXGuessDetailResultDelegate *delegate() const { return m_delegate; }
    void setDelegate(KXGuessDetailResultDelegate *delegate) { m_delegate = delegate; }
    const std::shared_ptr<GuessDetail> &guessDetail() const { return m_guessDetail; }
    // Keeps the guess and fills the panel from it.
    void setGuessDetail(std::shared_ptr<GuessDetail> guessDetail);

    ui::Label *topTitle() const { return m_topTitle; }
    ui::Button *topButton() const { return m_topButton; }
    ui::View *topLine() const { return m_topLine; }
    ui::Label *infoLabel1() const { return m_infoLabel1; }
    ui::Label *infoLabel2() const { return m_infoLabel2; }
    ui::Label *tipsLabel1() const { return m_tipsLabel1; }
    ui::Label *tipsLabel2() const { return m_tipsLabel2; }
    ui::Label *tipsLabel3() const { return m_tipsLabel3; }
    ui::Button *actionButton1() const { return m_actionButton1; }
    ui::Button *actionButton2() const { return m_actionButton2; }

    void goWatchAction(ui::Button *sender);

    static constexpr double PanelWidth = 375;
    static constexpr double PanelHeight = 220;
    // The colour of the user's option where its name first shows.
    static inline const QColor ChosenNameColor = QColor(0xfb, 0x39, 0x39);

protected:
    explicit KXGuessDetailResult(const QString &topText);

    // Fills the panel; the guess is set.
    virtual void fill(const GuessDetail &guess) = 0;
    // The user's option: the first whose sort_order is the bet's; null when none.
    static const GuessDetailOption *chosenOption(const GuessDetail &guess);
    // The line in the colour of "T3", the first place of the name in red.
    void setChosenLine(ui::Label *label, const QString &format, const QString &name);
    // Opens the share panel; picking a channel credits the guess-share task.
    void shareGuess(int type, const QString &title, const QString &content);
    // Sends a message to the delegate when it answers it.
    template <class Message, class Send>
    void forward(Send send)
    {
        if (auto *message = dynamic_cast<Message *>(m_delegate))
            send(*message);
    }
    // A button in the panel at the frame, its tap calling `action`.
    ui::Button *panelButton(const ui::Rect &frame, const QString &title, std::function<void(ui::Button *)> action);

private:
    KXGuessDetailResultDelegate *m_delegate = nullptr;
    std::shared_ptr<GuessDetail> m_guessDetail;
    ui::Label *m_topTitle = nullptr;
    ui::Button *m_topButton = nullptr;
    ui::View *m_topLine = nullptr;
    ui::Label *m_infoLabel1 = nullptr;
    ui::Label *m_infoLabel2 = nullptr;
    ui::Label *m_tipsLabel1 = nullptr;
    ui::Label *m_tipsLabel2 = nullptr;
    ui::Label *m_tipsLabel3 = nullptr;
    ui::Button *m_actionButton1 = nullptr;
    ui::Button *m_actionButton2 = nullptr;
};
