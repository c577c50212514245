#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace im {

enum class ElemType { Text, Image, Sound, File, Custom, Location, Face, GroupTips, GroupSystem, FriendSystem };

// One element of a message. On the wire each kind is an element of
// <elems xmlns="urn:kx:im:1"> named by wireName(), its fields as attributes
// (the text as the element's text); Wire reads them back.
class Elem {
public:
    virtual ~Elem() = default;
    virtual ElemType type() const = 0;
    virtual const char *wireName() const = 0;
    // The fields that go on the wire; a received element is made from them.
    virtual QMap<QString, QString> attributes() const = 0;
    virtual QString content() const { return {}; }
    virtual void read(const QMap<QString, QString> &attributes, const QString &content) = 0;
    // A received element drops what it must not take from a peer; false
    // drops the whole element.
    virtual bool keepOnly(const QString &uploadBase) { (void)uploadBase; return true; }
};

using ElemPtr = std::shared_ptr<Elem>;

class TextElem : public Elem {
public:
    QString text;
    ElemType type() const override { return ElemType::Text; }
    const char *wireName() const override { return "text"; }
    QMap<QString, QString> attributes() const override { return {}; }
    QString content() const override { return text; }
    void read(const QMap<QString, QString> &, const QString &content) override { text = content; }
};

// Application data: data is any bytes (base64 on the wire).
class CustomElem : public Elem {
public:
    QByteArray data;
    QString desc;
    QString ext;
    ElemType type() const override { return ElemType::Custom; }
    const char *wireName() const override { return "custom"; }
    QMap<QString, QString> attributes() const override;
    QString content() const override { return QString::fromLatin1(data.toBase64()); }
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
};

class LocationElem : public Elem {
public:
    QString desc;
    double latitude = 0;
    double longitude = 0;
    ElemType type() const override { return ElemType::Location; }
    const char *wireName() const override { return "location"; }
    QMap<QString, QString> attributes() const override;
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
};

class FaceElem : public Elem {
public:
    int index = 0;
    QByteArray data;
    ElemType type() const override { return ElemType::Face; }
    const char *wireName() const override { return "face"; }
    QMap<QString, QString> attributes() const override { return {{"index", QString::number(index)}}; }
    QString content() const override { return QString::fromLatin1(data.toBase64()); }
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
};

// Made by the client from what the server says; never sent.
class FriendSystemElem : public Elem {
public:
    enum Kind { Added = 1, Deleted = 2, Request = 3 };
    int kind = 0;
    QStringList users;
    ElemType type() const override { return ElemType::FriendSystem; }
    const char *wireName() const override { return "friendsystem"; }
    QMap<QString, QString> attributes() const override;
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
};

// Made by the client from a group room's presences and subject changes; never sent.
class GroupTipsElem : public Elem {
public:
    enum Kind { Join = 1, Quit = 2, Kick = 3, ModifyGroupInfo = 6 };
    int tipsType = 0;
    QString groupId;
    QString opUser;      // who did it
    QStringList userList; // whom it concerns
    QString text;        // the new notice, for a change of it
    ElemType type() const override { return ElemType::GroupTips; }
    const char *wireName() const override { return "grouptips"; }
    QMap<QString, QString> attributes() const override;
    QString content() const override { return text; }
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
};

// Made by the client from what a group's room tells this account; never sent.
class GroupSystemElem : public Elem {
public:
    enum Kind { Application = 1, Kicked = 3, Dissolved = 4, Invited = 7 };
    int kind = 0;
    QString group;
    QString user; // who asked, invited or removed
    QString msg;
    ElemType type() const override { return ElemType::GroupSystem; }
    const char *wireName() const override { return "groupsystem"; }
    QMap<QString, QString> attributes() const override;
    QString content() const override { return msg; }
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
};

} // namespace im
