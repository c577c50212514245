#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The invented square of the development server: posts of the square with
// their pictures, topic links and emoji codes, the dynamic topics, the hot
// topics, the tags of the recommendation root and the rows of the older
// post lists. Everything follows from the numbers below, so a test can
// count what it expects.
namespace communitysamples {

// Square posts 1 to PostCount; sort is the number, newest the highest.
constexpr int PostCount = 90;
// The posts of this user: every odd number, 45 of them.
inline const QString ProfileUserId = QStringLiteral("10001");
// Dynamic topics 1 to TopicCount; the first FrontTopicCount are on the front.
constexpr int TopicCount = 12;
constexpr int FrontTopicCount = 7;
// A topic with a single hot post, and one with no post at all.
constexpr int SingleHotTopic = 11;
constexpr int EmptyTopic = 12;
constexpr int HotTopicCount = 45;
// Rows of the older post lists 1 to FeedRowCount; every fifth is a notice.
constexpr int FeedRowCount = 50;
constexpr int PageSize = 20;

struct Post {
    int number = 0;
    QJsonObject json;
    QStringList topicIds;
    QString gender, serviceAreaId, userId;
    int goodCount = 0;
    qint64 publishTime = 0;
};

// The square post of a number, its pictures by `baseUrl`.
Post post(int number, const QString &baseUrl, qint64 now);
// Every post, newest first.
QList<Post> posts(const QString &baseUrl, qint64 now);
// The id a post is known by.
QString postId(int number);
// The dynamic topic of a number (18 keys).
QJsonObject topic(int number, const QString &baseUrl);
// The hot topic of a number (18 keys).
QJsonObject hotTopic(int number, const QString &baseUrl);
// A row of the older post lists: type "3" a notice, "2" a news item, else a post.
QJsonObject feedRow(int number, const QString &tag, const QString &baseUrl);
QJsonArray tags();

} // namespace communitysamples
