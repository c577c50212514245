#pragma once

#include "core/BaseViewController.h"

#include <QString>
#include <QVariant>

#include <memory>

class GameScheduleListDataListMatch;

// A match's detail page; the caller pushes it. Screens outside the match
// pages make it by its class name, "GameEventDetailVC", and hand the match
// over under the key "matchID" (setValueForKey, or the meta-object property
// of that name). So far it shows its title and keeps the match; the
// schedule, line-ups and live room join with the match pages.
class GameEventDetailVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString matchID READ matchID WRITE setMatchID)

public:
    GameEventDetailVC();
    ~GameEventDetailVC() override;

    const QString &matchID() const { return m_matchID; }
    void setMatchID(const QString &matchID) { m_matchID = matchID; }
    // The schedule row an opener may hand over; the page does not read it.
    const std::shared_ptr<GameScheduleListDataListMatch> &model() const { return m_model; }
    void setModel(std::shared_ptr<GameScheduleListDataListMatch> model) { m_model = std::move(model); }

    // Sets the property the key names, the value read as a record reads a
    // text (a number as its decimal text, null as ""). False, and nothing
    // set, for a key the screen has no property for.
    bool setValueForKey(const QString &key, const QVariant &value);

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("赛事详情");

protected:
    void viewDidLoad() override;

private:
    QString m_matchID;
    std::shared_ptr<GameScheduleListDataListMatch> m_model;
};
