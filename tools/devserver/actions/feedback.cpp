// The feedback actions, stateful until reset: the question tree (sample
// file feedback.getquestionlist: three types, the third without questions),
// tickets per device (the envelope's deviceId) and their conversations.
//
//   feedback.adduserfeedback      a new ticket (status "0"), its text the first post
//   feedback.getuserfeedbacklist  the device's tickets, newest first, 10 a page
//                                 below last_id ("0": from the newest)
//   feedback.getuserfeedbackpost  a ticket's posts, newest first, 10 a page below last_id
//   feedback.adduserfeedbackpost  a post of the user; refused once the ticket is closed
//   devserver.feedback            feedback_id with status ("1" replied, "2" closed)
//                                 and/or content (a support reply), as support would
//
// Posts are kept in the order they arrived, which is not the order of their
// ids: support replies added with an explicit id land among the others.
#include "ActionRegistry.h"
#include "State.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kTicketsKey = QStringLiteral("feedback.tickets");
constexpr int kFeedbackPageSize = 10;
const QString kClosed = QStringLiteral("2");
const QString kReplied = QStringLiteral("1");

QString feedbackText(const Request &request, const char *name) { return request.param(name).toString(); }

QString deviceOf(const Request &request)
{
    return request.field(QStringLiteral("deviceId"));
}

QString nowText() { return QString::number(QDateTime::currentSecsSinceEpoch()); }

// The question of that id anywhere in the tree's sample, with its parent.
QJsonObject findQuestion(const QJsonObject &tree, const QString &id)
{
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        for (const QJsonValue &value : it.value().toArray()) {
            if (value.toObject().value("id").toString() == id)
                return value.toObject();
        }
    }
    return {};
}

QVariantList sortedByIdDescending(QVariantList rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value("id").toString().toLongLong() > b.toMap().value("id").toString().toLongLong();
    });
    return rows;
}

// Up to a page of the rows below the last id (none or "0": from the top).
QJsonArray pageBelow(const QVariantList &rows, const QString &lastId)
{
    const qint64 below = lastId.toLongLong();
    QJsonArray out;
    for (const QVariant &row : sortedByIdDescending(rows)) {
        const qint64 id = row.toMap().value("id").toString().toLongLong();
        if (below > 0 && id >= below)
            continue;
        out.append(QJsonObject::fromVariantMap(row.toMap()));
        if (out.size() == kFeedbackPageSize)
            break;
    }
    return out;
}

class FeedbackActions {
public:
    explicit FeedbackActions(const ActionRegistry &registry) : m_registry(registry) {}

    Reply questions(const Request &request, State &) const
    {
        const QJsonObject tree = m_registry.sampleJson("feedback.getquestionlist").toObject();
        QString parent = feedbackText(request, "parent_id");
        if (parent.isEmpty())
            parent = QStringLiteral("0");
        return Reply::envelope(tree.value(parent).toArray());
    }

    Reply submit(const Request &request, State &state) const
    {
        const QString device = deviceOf(request);
        if (device.isEmpty())
            return Reply::businessError(400, QStringLiteral("缺少设备标识"));
        // The form does not insist on a description: an empty one is a ticket too.
        const QString content = feedbackText(request, "content");
        const QJsonObject tree = m_registry.sampleJson("feedback.getquestionlist").toObject();
        const QString fqId = feedbackText(request, "fq_id");
        const QString fqParentId = feedbackText(request, "fq_parent_id");
        const QString id = QString::number(100 + state.nextId("feedback.ticket"));
        const QString picture = attachmentAddress(state, feedbackText(request, "attachment_id"));
        QVariantMap ticket{{"id", id},
                           {"device", device},
                           {"fq_id", fqId},
                           {"fq_name", findQuestion(tree, fqId).value("name").toString()},
                           {"fq_parent_id", fqParentId},
                           {"fq_parent_name", findQuestion(tree, fqParentId).value("name").toString()},
                           {"pic_path", picture},
                           {"content", content},
                           {"status", "0"},
                           {"create_time", nowText()},
                           {"qq", feedbackText(request, "qq")},
                           {"network", feedbackText(request, "network")},
                           {"posts", QVariantList{post(state, QString(), content, picture, true, true)}}};
        QVariantMap tickets = state.value(kTicketsKey).toMap();
        tickets.insert(id, ticket);
        state.setValue(kTicketsKey, tickets);
        return Reply::envelope(QJsonObject{{"feedback_id", id}});
    }

    Reply ticketList(const Request &request, State &state) const
    {
        const QString device = deviceOf(request);
        QVariantList rows;
        const QVariantMap tickets = state.value(kTicketsKey).toMap();
        for (const QVariant &value : tickets) {
            QVariantMap ticket = value.toMap();
            if (device.isEmpty() || ticket.value("device") != device)
                continue;
            ticket.remove("posts");
            ticket.remove("device");
            rows.append(ticket);
        }
        const QJsonArray page = pageBelow(rows, feedbackText(request, "last_id"));
        return Reply::json(QJsonObject{{"code", 200},
                                       {"message", ""},
                                       {"data", page},
                                       {"list_size", QString::number(kFeedbackPageSize)}});
    }

    Reply ticketPosts(const Request &request, State &state) const
    {
        const QVariantMap ticket = ownTicket(request, state);
        if (ticket.isEmpty())
            return Reply::businessError(404, QStringLiteral("反馈不存在"));
        return Reply::envelope(pageBelow(ticket.value("posts").toList(), feedbackText(request, "last_id")),
                               kFeedbackPageSize);
    }

    Reply addPost(const Request &request, State &state) const
    {
        QVariantMap ticket = ownTicket(request, state);
        if (ticket.isEmpty())
            return Reply::businessError(404, QStringLiteral("反馈不存在"));
        if (ticket.value("status") == kClosed)
            return Reply::businessError(403, QStringLiteral("该反馈已处理完毕，无法继续回复"));
        const QString content = feedbackText(request, "content");
        const QString picture = attachmentAddress(state, feedbackText(request, "attachment_id"));
        if (content.trimmed().isEmpty() && picture.isEmpty())
            return Reply::businessError(400, QStringLiteral("回复内容不能为空"));
        const QVariantMap added = post(state, QString(), content, picture, true);
        appendPost(state, ticket, added);
        return Reply::envelope(QJsonObject::fromVariantMap(added));
    }

    // As support would: a status, a reply (with an id of its own when given), or both.
    static Reply support(const Request &request, State &state)
    {
        QVariantMap tickets = state.value(kTicketsKey).toMap();
        const QString id = feedbackText(request, "feedback_id");
        if (!tickets.contains(id))
            return Reply::businessError(404, QStringLiteral("no such ticket"));
        QVariantMap ticket = tickets.value(id).toMap();
        const QString content = feedbackText(request, "content");
        if (!content.isEmpty()) {
            appendPost(state, ticket, post(state, feedbackText(request, "id"), content,
                                           feedbackText(request, "pic_path"), false));
            ticket = state.value(kTicketsKey).toMap().value(id).toMap();
            ticket.insert("status", kReplied);
        }
        const QString status = feedbackText(request, "status");
        if (!status.isEmpty())
            ticket.insert("status", status);
        tickets = state.value(kTicketsKey).toMap();
        tickets.insert(id, ticket);
        state.setValue(kTicketsKey, tickets);
        return Reply::envelope(QJsonObject{{"feedback_id", id}, {"status", ticket.value("status").toString()}});
    }

private:
    static QVariantMap ownTicket(const Request &request, const State &state)
    {
        const QVariantMap ticket =
            state.value(kTicketsKey).toMap().value(feedbackText(request, "feedback_id")).toMap();
        return !ticket.isEmpty() && ticket.value("device") == deviceOf(request) ? ticket : QVariantMap();
    }

    // The address of a picture "file.uploadwithattachment" stored (the
    // comment actions keep those); "" for none or an unknown id.
    static QString attachmentAddress(const State &state, const QString &attachmentId)
    {
        if (attachmentId.isEmpty())
            return QString();
        for (const QVariant &attachment : state.value(QStringLiteral("comment.attachments")).toList()) {
            if (attachment.toMap().value("attachment_id").toString() == attachmentId)
                return attachment.toMap().value("url").toString();
        }
        return QString();
    }

    static QVariantMap post(State &state, QString id, const QString &content, const QString &picture, bool byUser,
                            bool question = false)
    {
        if (id.isEmpty())
            id = QString::number(1000 + state.nextId("feedback.post") * 10);
        return {{"id", id},
                {"is_user", byUser ? "1" : "0"},
                {"is_question", question ? "1" : "0"},
                {"content", content},
                {"pic_path", picture},
                {"create_time", nowText()}};
    }

    static void appendPost(State &state, const QVariantMap &ticket, const QVariantMap &added)
    {
        QVariantMap tickets = state.value(kTicketsKey).toMap();
        QVariantMap stored = ticket;
        QVariantList posts = stored.value("posts").toList();
        posts.append(added);
        stored.insert("posts", posts);
        tickets.insert(stored.value("id").toString(), stored);
        state.setValue(kTicketsKey, tickets);
    }

    const ActionRegistry &m_registry;
};

} // namespace

KX_DEVSERVER_ACTIONS(feedback)
{
    const auto actions = std::make_shared<FeedbackActions>(registry);
    registry.add("feedback.getquestionlist",
                 [actions](const Request &r, State &s) { return actions->questions(r, s); });
    registry.add("feedback.adduserfeedback", [actions](const Request &r, State &s) { return actions->submit(r, s); });
    registry.add("feedback.getuserfeedbacklist",
                 [actions](const Request &r, State &s) { return actions->ticketList(r, s); });
    registry.add("feedback.getuserfeedbackpost",
                 [actions](const Request &r, State &s) { return actions->ticketPosts(r, s); });
    registry.add("feedback.adduserfeedbackpost",
                 [actions](const Request &r, State &s) { return actions->addPost(r, s); });
    registry.add("devserver.feedback", &FeedbackActions::support);
}
