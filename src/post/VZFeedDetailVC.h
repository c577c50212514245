#pragma once

#include "core/BaseViewController.h"

#include <QString>

// A post's detail page, opened with the post's id; the caller pushes it.
// Other subsystems make it by its class name, "VZFeedDetailVC", with the id
// under "feedID" (KXNamedScreen). So far it keeps which post it shows under
// its title; the floors and replies join with the post pages.
class VZFeedDetailVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString feedID READ feedID WRITE setFeedID)

public:
    VZFeedDetailVC() = default;
    // initWithFeedID:
    explicit VZFeedDetailVC(QString feedID);
    ~VZFeedDetailVC() override;

    const QString &feedID() const { return m_feedID; }
    void setFeedID(const QString &feedID) { m_feedID = feedID; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("帖子详情");

protected:
    void viewDidLoad() override;

private:
    QString m_feedID;
};
