#pragma once

#include <QString>

#include <optional>

// The state of one comment bar: its counts, the like state, the input
// placeholder and the reply target (what a new comment answers). Counts and
// ids are text, as in the server records. An id that was never given is
// std::nullopt, which is not the empty text: the send path chooses its rate
// limit by whether `parentID` is absent, and an empty parent id counts as a
// reply.
class CommentViewModel {
public:
    QString likeCnt = QStringLiteral("0");
    QString unLikeCnt = QStringLiteral("0");
    QString commentCnt = QStringLiteral("0");
    // 0 none, 1 liked, 2 disliked.
    int btnState = 0;
    // What the keyboard shows when the record is applied.
    QString placeholder = QStringLiteral("");
    // The kind of the commented item ("item" on the match screens).
    std::optional<QString> commentType;
    // The commented item (post, news, match); pictures need one.
    std::optional<QString> topicID;
    // The floor a reply belongs to; absent for a top-level comment.
    std::optional<QString> parentID;
    // The user being answered.
    std::optional<QString> toUserID;
    // The last loaded comment, kept for the caller and never sent.
    std::optional<QString> preID;
    // The particular reply being answered inside a floor.
    std::optional<QString> toPostID;
};
