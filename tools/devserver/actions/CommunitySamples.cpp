/*
 * Builds the square's posts, topics, hot topics and feed rows by plain arithmetic on a number, so
 * the same number and base address give the same content on each call; only the times of square
 * posts move, with the `now` passed in. posts() calls post() for each number, and post() takes
 * topics, pictures and text from the helpers of the unnamed namespace. Topic ids and titles come
 * from one pair of helpers, so what a post links to matches what topic() returns. Nothing is
 * stored between calls. Numbers must not be negative, because their remainders serve as list
 * indexes.
 */
#include "CommunitySamples.h"

#include <QStringList>

namespace {

const QStringList kSampleHeroes = {QStringLiteral("晨星游侠"), QStringLiteral("赤焰术士"), QStringLiteral("霜语者"),
                                   QStringLiteral("铁壁守卫"), QStringLiteral("影刃")};
const QStringList kSampleAreas = {QStringLiteral("晨曦一区"), QStringLiteral("星河二区"), QStringLiteral("雷霆三区")};
const QStringList kSampleEmoji = {QStringLiteral("[微笑]"), QStringLiteral("[大笑]"), QStringLiteral("[流泪]")};
// The empty last entry stands for no career: posts 2, 5, 8 and so on get an empty gameBindInfo.
const QStringList kSampleCareers = {QStringLiteral("法师"), QStringLiteral("射手"), QString()};
// Picture sizes of the single pictures, in turn.
const int kSampleSingleSizes[][2] = {{400, 300}, {300, 400}, {600, 300}, {300, 600}, {1000, 300}, {500, 500}};

QString sampleText(int value) { return QString::number(value); }

QString sampleTopicTitle(int number)
{
    // The number at the end keeps titles apart where heroes repeat: topics 1 and 6 share a hero
    // but end in 1 and 6.
    return QStringLiteral("%1的秘密").arg(kSampleHeroes.at(number % kSampleHeroes.size())) + sampleText(number);
}

// post() and samplePostContent() get the number back with id.toInt() - 300, so the offset has to
// change in all three places at once.
QString sampleTopicId(int number) { return sampleText(300 + number); }

// 0 to 12 pictures, by the number.
int samplePictureCount(int number) { return number % 13; }

QJsonArray samplePictures(int number, const QString &baseUrl)
{
    QJsonArray pictures;
    const int count = samplePictureCount(number);
    for (int i = 0; i < count; ++i) {
        // Starting at the post's own number varies the mix of sizes: post 3 has three pictures, of
        // 300x600, 1000x300 and 500x500.
        const auto &size = kSampleSingleSizes[(number + i) % std::size(kSampleSingleSizes)];
        // A post has at most 12 pictures, so number * 100 + i never runs into the ids of the next
        // post.
        pictures.append(QJsonObject{{"id", sampleText(number * 100 + i)},
                                    {"width", sampleText(size[0])},
                                    {"height", sampleText(size[1])},
                                    {"url", baseUrl + "/files/images/green.jpg"},
                                    {"small_url", baseUrl + "/files/images/green.jpg"}});
    }
    return pictures;
}

// The topics of a post, among those that have posts: one for most, two for
// every seventh, none for every fifth. The single-hot topic gets post 11 alone.
QStringList samplePostTopics(int number)
{
    // Has to come before the rules below, which would give post 11 the topic 11 % 10 + 1 = 2.
    if (number == communitysamples::SingleHotTopic)
        return {sampleTopicId(communitysamples::SingleHotTopic)};
    // Wins over the rule for every seventh post, so posts 35 and 70 have no topic either.
    if (number % 5 == 0)
        return {};
    const int usable = communitysamples::SingleHotTopic - 1; // topics 1 to 10
    // The remainder stays within topics 1 to 10, which keeps topic 11 to its single post and
    // leaves topic 12 without any.
    QStringList topics{sampleTopicId(number % usable + 1)};
    // The shift by 3 makes the second topic differ from the first: post 14 gets 14 % 10 + 1 = 5
    // and 17 % 10 + 1 = 8, ids "305" and "308".
    if (number % 7 == 0)
        topics << sampleTopicId((number + 3) % usable + 1);
    return topics;
}

QString samplePostContent(int number, const QStringList &topicIds)
{
    QString text;
    // Each linked topic is written into the text as #title#, with the same title that post() puts
    // into dynamic_topic_relations.
    for (const QString &id : topicIds)
        text += '#' + sampleTopicTitle(id.toInt() - 300) + '#';
    text += QStringLiteral("今天用%1上分").arg(kSampleHeroes.at(number % kSampleHeroes.size()));
    text += kSampleEmoji.at(number % kSampleEmoji.size());
    if (number % 4 == 0)
        text += QStringLiteral("，连胜%1把，队友都说稳。再来一局！").arg(number % 9 + 2);
    return text;
}

} // namespace

namespace communitysamples {

QString postId(int number) { return sampleText(5000 + number); }

Post post(int number, const QString &baseUrl, qint64 now)
{
    Post p;
    p.number = number;
    p.topicIds = samplePostTopics(number);
    // Even posts go round 10002, 10004, 10006 and 10008, as number % 8 is then even; none of them
    // falls to the profile user.
    p.userId = number % 2 == 1 ? ProfileUserId : sampleText(10002 + number % 8);
    // Nine posts in a row cover each pair of gender and area once, so among the 90 posts each pair
    // has ten.
    p.gender = sampleText(number % 3);
    // Not in step with the sex, so that the two filters combine.
    const int area = number / 3 % int(kSampleAreas.size());
    p.serviceAreaId = sampleText(area + 1);
    // Posts 3 and 6 get counts far above the others, which stay between 0 and 210; post 14 has 518
    // % 211 = 96.
    p.goodCount = number == 3 ? 10001 : number == 6 ? 990001 : number * 37 % 211;
    // Posts are half an hour apart: post 90 is 1800 seconds older than `now`, post 1 is 162000.
    // `now` must be in seconds, since publish_time below passes through an int.
    p.publishTime = now - qint64(PostCount + 1 - number) * 1800;
    QJsonArray relations;
    for (const QString &id : p.topicIds)
        relations.append(QJsonObject{{"id", id}, {"title", sampleTopicTitle(id.toInt() - 300)}});
    const QString career = kSampleCareers.at(number % kSampleCareers.size());
    // The Post fields set above repeat values of this object, so a change to one has to reach the
    // other. Counts are JSON numbers here, while ids, times and flags are strings.
    p.json = QJsonObject{
        {"id", postId(number)},
        {"sticky_type", number == PostCount ? "1" : "0"},
        {"good_count", p.goodCount},
        {"comment_count", number * 13 % 97},
        {"image_count", samplePictureCount(number)},
        {"gender", p.gender},
        {"avatar_url", baseUrl + "/files/images/green.jpg"},
        {"service_area_type", "1"},
        {"dynamic_topic_relations", relations},
        {"images", samplePictures(number, baseUrl)},
        {"user_id", p.userId},
        {"service_area_id", p.serviceAreaId},
        {"user_name", QStringLiteral("峡谷旅人") + sampleText(number)},
        {"service_area_name", number % 6 == 0 ? QString() : kSampleAreas.at(area)},
        {"is_up", "0"},
        {"publish_time", sampleText(int(p.publishTime))},
        {"sort", sampleText(number)},
        {"is_fav", "0"},
        {"content", samplePostContent(number, p.topicIds)},
        {"userLogoFrameId", sampleText(number % 3)},
        {"gameBindInfo", career.isEmpty() ? QJsonValue(QJsonObject()) : QJsonValue(QJsonObject{{"career", career}})},
    };
    return p;
}

QList<Post> posts(const QString &baseUrl, qint64 now)
{
    // The publish time rises with the number, so counting down gives newest first without sorting.
    QList<Post> all;
    for (int number = PostCount; number >= 1; --number)
        all.append(post(number, baseUrl, now));
    return all;
}

QJsonObject topic(int number, const QString &baseUrl)
{
    // The counts are made up from the number and don't reflect the posts that link to the topic.
    // Weight falls as the number rises, so topic 1 weighs most, and even topics have an empty
    // image_url.
    return QJsonObject{{"id", sampleTopicId(number)},
                       {"is_front", number <= FrontTopicCount ? "1" : "0"},
                       {"status", "1"},
                       {"create_time", "1700000000"},
                       {"bad_count", sampleText(number % 4)},
                       {"backend_user_id", "9"},
                       {"update_time", "1700003600"},
                       {"image_url", number % 2 == 1 ? baseUrl + "/files/images/green.jpg" : QString()},
                       {"user_id", "0"},
                       {"weight", sampleText(100 - number)},
                       {"title", sampleTopicTitle(number)},
                       {"desc", QStringLiteral("关于%1的一切").arg(sampleTopicTitle(number))},
                       {"image_id", sampleText(700 + number)},
                       {"publish_time", "1700000000"},
                       {"fav_count", sampleText(number * 5)},
                       {"topic_count", sampleText(number * 11)},
                       {"good_count", sampleText(number * 17)},
                       {"is_hot", number % 3 == 0 ? "1" : "0"}};
}

QJsonObject hotTopic(int number, const QString &baseUrl)
{
    // Starts from the ordinary topic and swaps image_url for images_url, which keeps the number of
    // keys at 18. Keys not replaced here, such as desc and image_id, stay those of the topic with
    // the same number.
    QJsonObject hot = topic(number, baseUrl);
    hot.remove("image_url");
    // Ids from 601 up stay clear of the dynamic topics' 301 to 312.
    hot.insert("id", sampleText(600 + number));
    hot.insert("title", QStringLiteral("热议%1").arg(number));
    hot.insert("images_url", baseUrl + "/files/images/green.jpg");
    hot.insert("is_hot", "1");
    hot.insert("is_front", "0");
    return hot;
}

QJsonObject feedRow(int number, const QString &tag, const QString &baseUrl)
{
    // The test for fives comes first, so row 15 is a notice although it also divides by three.
    const QString type = number % 5 == 0 ? QStringLiteral("3") : number % 3 == 0 ? QStringLiteral("2")
                                                                                 : QStringLiteral("1");
    QJsonArray covers;
    // Rows have 0 to 3 covers; each fourth row has none, and its cover_image_url is then empty
    // too.
    for (int i = 0; i < number % 4; ++i)
        covers.append(baseUrl + "/files/images/green.jpg");
    QJsonArray videos;
    if (number % 6 == 1)
        videos.append(QJsonObject{{"id", sampleText(900 + number)}, {"image_url", baseUrl + "/files/images/green.jpg"}});
    const QString hero = kSampleHeroes.at(number % kSampleHeroes.size());
    // Counts from a fixed time rather than the clock, so rows keep their times from run to run,
    // ten minutes apart and rising with the number.
    const int publishTime = 1700000000 + number * 600;
    return QJsonObject{{"id", sampleText(number)},
                       {"type", type},
                       {"tag_id", tag},
                       {"title", type == "3" ? QStringLiteral("公告：%1平衡调整").arg(hero)
                                             : QStringLiteral("%1的出装思路 第%2篇").arg(hero).arg(number)},
                       {"author", QStringLiteral("编辑部")},
                       {"user_id", sampleText(10001 + number % 4)},
                       {"user_name", QStringLiteral("峡谷旅人") + sampleText(number)},
                       {"publish_time", sampleText(publishTime)},
                       {"reply_time", sampleText(publishTime + 300)},
                       // News rows show when they were recommended; every other one
                       // leaves it out, so the reply time stands in.
                       {"recommend_time", type == "2" && number % 2 == 0 ? sampleText(publishTime + 120) : QString()},
                       {"good_count", sampleText(number * 3)},
                       {"comment_count", sampleText(number % 9)},
                       {"recommend_covers", covers},
                       {"cover_image_url", covers.isEmpty() ? QString() : baseUrl + "/files/images/green.jpg"},
                       {"has_video", videos.isEmpty() ? "0" : "1"},
                       {"videos", videos}};
}

QJsonArray tags()
{
    return QJsonArray{QJsonObject{{"id", "0"}, {"name", QStringLiteral("推荐")}},
                      QJsonObject{{"id", "5"}, {"name", QStringLiteral("攻略")}},
                      QJsonObject{{"id", "7"}, {"name", QStringLiteral("视频")}}};
}

} // namespace communitysamples
