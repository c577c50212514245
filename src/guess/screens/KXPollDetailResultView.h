#pragma once

#include "guess/screens/KXPollDetailResultViewDelegate.h"

#include "ui/View.h"

#include <QColor>
#include <QString>

#include <memory>

class CompetitionsMatchDetailDataTeams;
class KBaseContent;
class KXPollData;
class KXPollDataOptions;

namespace ui {
class Button;
class Label;
}

// The outcome of a bet under the older betting screen's guess header: 0
// failed, 1 and 4 placed, 2 won, 3 and 5 lost (5: settled without profit).
// Each view fills itself from the guess it is given (a KXPollData or a
// BetRecordNewData, read by the same member names) and reports the user's
// taps to its delegate as action codes.
class KXPollDetailResultView : public ui::View {
    Q_OBJECT

public:
    ~KXPollDetailResultView() override;

    // A new view of the class for the type; null for any other type.
    static KXPollDetailResultView *viewWithType(unsigned type);
    // A new view of the class, built as its layout file lays it out.
    template <class ResultView>
    static ResultView *viewFromNib()
    {
        auto *view = new ResultView();
        static_cast<KXPollDetailResultView *>(view)->awakeFromNib();
        return view;
    }

    KXPollDetailResultViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(KXPollDetailResultViewDelegate *delegate) { m_delegate = delegate; }
    const std::shared_ptr<KBaseContent> &data() const { return m_data; }
    virtual void setData(std::shared_ptr<KBaseContent> data);
    const std::shared_ptr<CompetitionsMatchDetailDataTeams> &gameData() const { return m_gameData; }
    virtual void setGameData(std::shared_ptr<CompetitionsMatchDetailDataTeams> gameData);

    // The user's option: the first whose sort_order is the bet's, else the
    // first; null without options.
    static std::shared_ptr<KXPollDataOptions> chosenOption(const KXPollData &guess);
    // The guess record as a KXPollData (a BetRecordNewData read by its
    // member names); null for any other record.
    static std::shared_ptr<KXPollData> pollDataOf(const std::shared_ptr<KBaseContent> &data);

    static constexpr double ViewWidth = 375;
    // The colour of the chosen option's name in the lines that name it.
    static inline const QColor SystemRed = QColor(255, 0, 0);

protected:
    explicit KXPollDetailResultView(double height);

    virtual void awakeFromNib();
    // Records the event (when named), then sends the code to a delegate that
    // answers it.
    void report(unsigned action, const QString &event = QString());
    // A label, a button and an image view of the view's own layout.
    ui::Label *addLabel(const ui::Rect &frame, double fontSize);
    ui::Button *addButton(const ui::Rect &frame, std::function<void()> action);
    // `text` in `color`, the first `name` from `from` on in the system red.
    static void setRedName(ui::Label *label, const QString &text, const QString &name, qsizetype from,
                           const QColor &color);

private:
    KXPollDetailResultViewDelegate *m_delegate = nullptr;
    std::shared_ptr<KBaseContent> m_data;
    std::shared_ptr<CompetitionsMatchDetailDataTeams> m_gameData;
};
