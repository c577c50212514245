#pragma once

#include "core/BaseViewController.h"

#include <QString>

// A post's detail page, opened with the post's id; the caller pushes it. So
// far it keeps which post it shows under its title; the floors and replies
// join with the post pages.
class VZFeedDetailVC : public BaseViewController {
    Q_OBJECT

public:
    // initWithFeedID:
    explicit VZFeedDetailVC(QString feedID);
    ~VZFeedDetailVC() override;

    const QString &feedID() const { return m_feedID; }

    static inline const QString Title = QStringLiteral("帖子详情");

protected:
    void viewDidLoad() override;

private:
    QString m_feedID;
};
