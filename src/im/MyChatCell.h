#pragma once

#include "core/BaseTableViewCell.h"

#include "foundation/NotificationCenter.h"

#include <QString>

#include <memory>

class BaseLabel;
class MyChatModel;

// A conversation row: the peer's picture (none for groups), the title and
// the latest message's summary cut to 11 characters, the time of that
// message and a red unread badge. A group row takes the new title when the
// group's details change.
class MyChatCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit MyChatCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                        const QString &reuseIdentifier = QString());
    ~MyChatCell() override;

    // Takes a std::shared_ptr<MyChatModel>; anything else is stored only.
    void setData(std::any record) override;
    void layoutSubviews() override;
    void groupInfoChange(const fnd::Notification &notification);

    static double cellHeight(const std::any &record);

    // Created on first use.
    BaseLabel *badgeView();
    BaseLabel *timeView();
    const std::shared_ptr<MyChatModel> &model() const { return m_model; }

    // Texts of more than 11 characters become their first 11 and "...";
    // a character is a whole code point, never half of a surrogate pair.
    static QString shortened(const QString &text);
    // "" for nothing unread, the count up to 99, "99+" above.
    static QString badgeText(quint64 unread);
    // "MM月dd HH:mm" in local time, "" without a time.
    static QString timeText(const QDateTime &time);

    static constexpr double Height = 80;
    static constexpr int TitleLength = 11;

private:
    void showTitle(const QString &title);

    std::shared_ptr<MyChatModel> m_model;
    BaseLabel *m_badgeView = nullptr;
    BaseLabel *m_timeView = nullptr;
    fnd::NotificationCenter::Token m_groupObserver;
};
