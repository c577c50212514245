#pragma once

#include <QString>
#include <QtGlobal>

// One system emoji of EmojHelper's list: the character and its place in
// the list. The picture name and code stay empty; the list has neither.
class EmojInfo {
public:
    const QString &emjStr() const { return m_emjStr; }
    void setEmjStr(const QString &value) { m_emjStr = value; }
    const QString &imageName() const { return m_imageName; }
    void setImageName(const QString &value) { m_imageName = value; }
    const QString &codeID() const { return m_codeID; }
    void setCodeID(const QString &value) { m_codeID = value; }
    quint64 index() const { return m_index; }
    void setIndex(quint64 value) { m_index = value; }

private:
    QString m_emjStr;
    QString m_imageName;
    QString m_codeID;
    quint64 m_index = 0;
};
