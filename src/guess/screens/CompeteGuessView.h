#pragma once

#include "ui/View.h"

#include <QString>

#include <functional>
#include <memory>

class BetGuessData;
class LineView;
class MoneyInfo;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The head of the user's list of guesses: guesses played and won, a badge
// for the longest winning run, the balance of the currency the user plays
// with, and a button to go guessing.
class CompeteGuessView : public ui::View {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    CompeteGuessView();
    ~CompeteGuessView() override;

    // A new header, styled; the caller owns it.
    static CompeteGuessView *viewFromNib();

    // Asks for the balance again; a failure keeps the shown one.
    void regetMoneyInfo();
    void setData(const std::shared_ptr<BetGuessData> &data);
    // The go-guessing button's action.
    void guessCompete();

    // 1 up to a run of 3, one more for every 4 more, at most 5; 6 over 30.
    static int badgeNumber(const QString &maxContinueWinCount);
    // The currency played with: "moneyUseType", "b" when unset.
    static QString moneyUseType();
    // The shown name of a currency: "moxmoney<type>", else its name in
    // "coins", else "星豆".
    static QString currencyName(const QString &type);

    void setGuessCompete(Block block) { m_guessCompete = std::move(block); }
    void setTogetmoney(Block block) { m_togetmoney = std::move(block); }
    const Block &togetmoney() const { return m_togetmoney; }
    const QString &moneytype() const { return m_moneytype; }
    const std::shared_ptr<MoneyInfo> &moneyInfo() const { return m_moneyInfo; }

    ui::Button *competeBtn() const { return m_competeBtn; }
    ui::View *numBgView() const { return m_numBgView; }
    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *roundNumPromptLabel() const { return m_roundNumPromptLabel; }
    ui::Label *roundNumLabel() const { return m_roundNumLabel; }
    ui::Label *victoryNumPromptLabel() const { return m_victoryNumPromptLabel; }
    ui::Label *victoryNumLabel() const { return m_victoryNumLabel; }
    ui::View *accountBgView() const { return m_accountBgView; }
    ui::Label *accountPromptLabel() const { return m_accountPromptLabel; }
    ui::ImageView *accountImgView() const { return m_accountImgView; }
    ui::Label *accountNumLabel() const { return m_accountNumLabel; }
    ui::View *recordBgView() const { return m_recordBgView; }
    ui::Label *recordPromptLabel() const { return m_recordPromptLabel; }
    LineView *line1() const { return m_line1; }
    LineView *line2() const { return m_line2; }
    ui::Button *toget() const { return m_toget; }

    static constexpr double Height = 180;

protected:
    void layoutSubviews() override;

private:
    void build();
    void awakeFromNib();

    ui::Button *m_competeBtn = nullptr;
    ui::View *m_numBgView = nullptr;
    ui::ImageView *m_imgView = nullptr;
    ui::Label *m_roundNumPromptLabel = nullptr;
    ui::Label *m_roundNumLabel = nullptr;
    ui::Label *m_victoryNumPromptLabel = nullptr;
    ui::Label *m_victoryNumLabel = nullptr;
    ui::View *m_accountBgView = nullptr;
    ui::Label *m_accountPromptLabel = nullptr;
    ui::ImageView *m_accountImgView = nullptr;
    ui::Label *m_accountNumLabel = nullptr;
    ui::View *m_recordBgView = nullptr;
    ui::Label *m_recordPromptLabel = nullptr;
    LineView *m_line1 = nullptr;
    LineView *m_line2 = nullptr;
    ui::Button *m_toget = nullptr;
    QString m_moneytype;
    std::shared_ptr<MoneyInfo> m_moneyInfo;
    Block m_guessCompete;
    Block m_togetmoney;
};
