#pragma once

#include "comment/model/EmojInfo.h"

#include <QList>
#include <QString>

#include <memory>

// The fixed, ordered list of the system emoji characters (the emoji font's,
// not the pictures of KXEmoji's codes), and the test whether a text begins
// with one. Made by class name ("EmojHelper") as well as shared.
class EmojHelper {
public:
    // The shared instance, made once, and always before any other: it is
    // the one instance whose list is filled.
    static EmojHelper &shareInstance();
    static qint64 emojCount();
    // The shared list's entry at `index`; null past the end.
    static std::shared_ptr<EmojInfo> emojAtIndex(quint64 index);
    // Looks at the first one or two UTF-16 units only.
    static bool isEmojStr(const QString &text);

    EmojHelper();
    virtual ~EmojHelper();

    const QList<std::shared_ptr<EmojInfo>> &emojList() const { return m_emojList; }

private:
    struct Shared {};
    explicit EmojHelper(Shared);
    // Fills this instance's list only when the characters are built here,
    // the first time in the process.
    void createEmojiList();

    QList<std::shared_ptr<EmojInfo>> m_emojList;
};
