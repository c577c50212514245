#pragma once

#include "ui/View.h"

#include "ui/text/TextRange.h"

#include "foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>

#include <memory>

class GuessSelectorViewDelegate;
class KXGuessSelData;

namespace fnd {
struct Notification;
}

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
}

// A panel for staking on one option: the option and its odds, the user's
// own stake so far, how many have bet, the balance and a digits-only amount
// field; it rides above the keyboard while that is up. One panel is shared
// (viewWithDelegate). Its buttons do nothing yet: a betting screen that
// presents it gives them their work.
class GuessSelectorView : public ui::View {
    Q_OBJECT

public:
    ~GuessSelectorView() override;

    // The shared panel, made on the first call with that call's delegate;
    // later calls return it unchanged, their delegate ignored.
    static GuessSelectorView *viewWithDelegate(GuessSelectorViewDelegate *delegate);

    // Empties the amount field, keeps the option and shows it.
    void setDataInfo(std::shared_ptr<KXGuessSelData> option);
    const std::shared_ptr<KXGuessSelData> &dataInfo() const { return m_guessSel; }
    const std::shared_ptr<KXGuessSelData> &guessSel() const { return m_guessSel; }

    // Follows the keyboard from now on (observing anew, never twice).
    void addKeyBoardNofication();
    void removeNotifycation();
    void keyboardWillShow(const fnd::Notification &notification);
    void keyboardWillHide(const fnd::Notification &notification);

    bool textFieldShouldReturn(ui::TextField *textField);
    // Digits and the line feed only; a deletion (empty replacement) passes.
    bool textField(ui::TextField *textField, ui::TextRange range, const QString &replacement);

    bool isShow() const { return m_isShow; }
    void setIsShow(bool shown) { m_isShow = shown; }
    GuessSelectorViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GuessSelectorViewDelegate *delegate) { m_delegate = delegate; }

    ui::Label *myChoiceLabel() const { return m_myChoiceLabel; }
    ui::Label *myChoiceSelLabel() const { return m_myChoiceSelLabel; }
    ui::Label *oddsLabel() const { return m_oddsLabel; }
    ui::Label *cumulativeBetLabel() const { return m_cumulativeBetLabel; }
    ui::Label *cumulativeBetSelLabel() const { return m_cumulativeBetSelLabel; }
    ui::Label *totalCumulativeLabel() const { return m_totalCumulativeLabel; }
    ui::Label *nowCumulativeLabel() const { return m_nowCumulativeLabel; }
    ui::ImageView *blackView() const { return m_blackView; }
    ui::TextField *cumulativeTextField() const { return m_cumulativeTextField; }
    ui::Button *xunheBtn() const { return m_xunheBtn; }
    ui::Label *totalGold() const { return m_totalGold; }
    ui::Button *makeSureCumuBtn() const { return m_makeSureCumuBtn; }
    ui::Button *cancelBtn() const { return m_cancelBtn; }
    ui::View *midLine() const { return m_midLine; }
    ui::View *downLine() const { return m_downLine; }

    static inline const QString AllowedCharacters = QStringLiteral("0123456789\n");
    // Room kept above the panel for the navigation bar.
    static constexpr double NavigationBarHeight = 64;
    static constexpr double MoveDuration = 0.1;
    static constexpr double Height = 180;

private:
    GuessSelectorView();
    void buildParts();
    void awakeFromNib();
    void moveTo(double y);

    std::shared_ptr<KXGuessSelData> m_guessSel;
    bool m_isShow = false;
    ui::Label *m_myChoiceLabel = nullptr;
    ui::Label *m_myChoiceSelLabel = nullptr;
    ui::Label *m_oddsLabel = nullptr;
    ui::Label *m_cumulativeBetLabel = nullptr;
    ui::Label *m_cumulativeBetSelLabel = nullptr;
    ui::Label *m_totalCumulativeLabel = nullptr;
    ui::Label *m_nowCumulativeLabel = nullptr;
    ui::ImageView *m_blackView = nullptr;
    ui::TextField *m_cumulativeTextField = nullptr;
    ui::Button *m_xunheBtn = nullptr;
    ui::Label *m_totalGold = nullptr;
    ui::Button *m_makeSureCumuBtn = nullptr;
    ui::Button *m_cancelBtn = nullptr;
    ui::View *m_midLine = nullptr;
    ui::View *m_downLine = nullptr;
    GuessSelectorViewDelegate *m_delegate = nullptr;
};
