#pragma once

#include "community/model/FeedDynamicTopicData.h"

#include "core/BaseViewController.h"

#include <memory>

// A topic's page, opened with the topic; the caller pushes it. Other
// subsystems make it by its class name, "NewFeedDetailVC", with the topic
// record's dictionary under "topicDictionary" (KXNamedScreen). So far it
// keeps which topic it shows under its title; the topic's posts join with
// the post pages.
class NewFeedDetailVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantMap topicDictionary READ topicDictionary WRITE setTopicDictionary)

public:
    NewFeedDetailVC() = default;
    // initWithTopic:
    explicit NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic);
    ~NewFeedDetailVC() override;

    const std::shared_ptr<FeedDynamicTopicData> &topic() const { return m_topic; }
    // The topic as its record's dictionary; setting one makes the record anew.
    QVariantMap topicDictionary() const;
    void setTopicDictionary(const QVariantMap &dictionary);

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("话题");

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<FeedDynamicTopicData> m_topic;
};
