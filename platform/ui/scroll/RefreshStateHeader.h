#pragma once

#include "ui/scroll/RefreshHeader.h"

#include <QDateTime>
#include <QString>

#include <map>

namespace ui {

class Label;

// A pull-to-refresh header that says what it does: a state text (one per
// state, replaceable) and, below it, when it last refreshed. Subclasses place
// more views around the texts in placeSubviews() (after the base's).
class RefreshStateHeader : public RefreshHeader {
    Q_OBJECT

public:
    explicit RefreshStateHeader(Action action = {});
    ~RefreshStateHeader() override;

    Label *stateLabel() const { return m_stateLabel; }
    Label *lastUpdatedTimeLabel() const { return m_lastUpdatedLabel; }

    void setTitle(const QString &title, State state);
    QString title(State state) const;

    // Headers sharing a key share the time of their last refresh (kept for
    // the life of the process).
    QString lastUpdatedTimeKey() const { return m_lastUpdatedKey; }
    void setLastUpdatedTimeKey(const QString &key);
    QDateTime lastUpdatedTime() const;
    // Its text: "最后更新：今天 HH:mm", a date for earlier days, or
    // "最后更新：无记录" before the first refresh.
    static QString lastUpdatedText(const QDateTime &time, const QDateTime &now);

    void setState(State state) override;

protected:
    void placeSubviews() override;

private:
    void showLastUpdatedTime();

    Label *m_stateLabel;
    Label *m_lastUpdatedLabel;
    std::map<State, QString> m_titles;
    QString m_lastUpdatedKey;
};

} // namespace ui
