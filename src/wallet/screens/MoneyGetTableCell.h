#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/controls/Image.h"

#include <QString>

#include <functional>
#include <memory>

class WelfareInfoData;

namespace ui {
class Button;
class ImageView;
class Label;
}

// One free-currency offer as a card: title, description, the coin badge
// with the credit, and the claim button, which claims the offer once.
class MoneyGetTableCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit MoneyGetTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~MoneyGetTableCell() override;

    const std::shared_ptr<WelfareInfoData> &welfareData() const { return m_welfareData; }
    // Keeps the offer and fills the card and the claim button from it.
    void setWelfareData(std::shared_ptr<WelfareInfoData> data);
    // Called with the server's message of a refused claim.
    void setShowError(std::function<void(const QString &)> block) { m_showError = std::move(block); }

    // Declared for the card's texts and picture; nothing reads them.
    QString missNameString;
    QString missDetailString;
    QString receiveString;
    ui::Image receiceIamge;

    // The claim button's action: "freegains.get" for the kept offer.
    void getMoneyNow();
    // The row's height for an offer: 145 and half its description's height.
    static double cellHeight(const WelfareInfoData &data);

    ui::View *card() const { return m_card; }
    ui::ImageView *imagehuabian() const { return m_imagehuabian; }
    ui::Label *missname() const { return m_missname; }
    ui::Label *missdetail() const { return m_missdetail; }
    ui::ImageView *getImage() const { return m_getImage; }
    ui::Label *receive() const { return m_receive; }
    ui::Button *getNow() const { return m_getNow; }

    void layoutSubviews() override;

    static inline const QString Claim = QStringLiteral("立即领取");
    static inline const QString Claimed = QStringLiteral("已领取");
    static inline const QString NotReached = QStringLiteral("未达成");

private:
    void setClaimButton(const QString &title, const QColor &color, bool enabled);

    std::shared_ptr<WelfareInfoData> m_welfareData;
    std::function<void(const QString &)> m_showError;
    ui::View *m_card = nullptr;
    ui::ImageView *m_imagehuabian = nullptr;
    ui::Label *m_missname = nullptr;
    ui::Label *m_missdetail = nullptr;
    ui::View *m_separator = nullptr;
    ui::ImageView *m_plus = nullptr;
    ui::ImageView *m_getImage = nullptr;
    ui::Label *m_receive = nullptr;
    ui::Button *m_getNow = nullptr;
};
