#pragma once

#include "core/BaseViewController.h"
#include "core/KXCustomDataReceiver.h"

#include <QString>

#include <memory>

class VZFeedListData;

// A post's detail page, opened with the post's id or with the post's list
// record; the caller pushes it. Other subsystems make it by its class name,
// "VZFeedDetailVC", with the id under "feedID" (KXNamedScreen), or hand it
// the record as custom data right after making it. So far it keeps which post
// it shows under its title; the floors and replies join with the post pages.
class VZFeedDetailVC : public BaseViewController, public KXCustomDataReceiver {
    Q_OBJECT
    Q_PROPERTY(QString feedID READ feedID WRITE setFeedID)

public:
    VZFeedDetailVC() = default;
    // initWithFeedID:
    explicit VZFeedDetailVC(QString feedID);
    // initWithFeedData: the post of the record's id, the record kept.
    explicit VZFeedDetailVC(std::shared_ptr<VZFeedListData> feedData);
    ~VZFeedDetailVC() override;

    const QString &feedID() const { return m_feedID; }
    void setFeedID(const QString &feedID) { m_feedID = feedID; }
    const std::shared_ptr<VZFeedListData> &feedData() const { return m_feedData; }
    // The record and its id; a null record changes nothing.
    void setFeedData(std::shared_ptr<VZFeedListData> feedData);
    // Takes a post record (std::shared_ptr<VZFeedListData>, or the same as
    // std::shared_ptr<KBaseContent>); anything else changes nothing.
    void setCustomData(std::any customData) override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("帖子详情");

protected:
    void viewDidLoad() override;

private:
    QString m_feedID;
    std::shared_ptr<VZFeedListData> m_feedData;
};
