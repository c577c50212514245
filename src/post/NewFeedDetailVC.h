#pragma once

#include "community/FeedDynamicTopicData.h"

#include "core/BaseViewController.h"

#include <memory>

// A topic's page, opened with the topic; the caller pushes it. So far it
// keeps which topic it shows under its title; the topic's posts join with
// the post pages.
class NewFeedDetailVC : public BaseViewController {
    Q_OBJECT

public:
    // initWithTopic:
    explicit NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic);
    ~NewFeedDetailVC() override;

    const std::shared_ptr<FeedDynamicTopicData> &topic() const { return m_topic; }

    static inline const QString Title = QStringLiteral("话题");

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<FeedDynamicTopicData> m_topic;
};
