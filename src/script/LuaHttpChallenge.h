#pragma once

#include <QAuthenticator>
#include <QObject>
#include <QString>

// An authentication challenge as a script's `authCallback` sees it: it reads
// the realm and answers by setting `user` and `password`. Lives only for the
// callback, as the challenge does.
class LuaHttpChallenge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString realm READ realm CONSTANT)
    Q_PROPERTY(QString user READ user WRITE setUser)
    Q_PROPERTY(QString password READ password WRITE setPassword)
public:
    explicit LuaHttpChallenge(QAuthenticator *authenticator) : m_authenticator(authenticator) {}

    QString realm() const { return m_authenticator->realm(); }
    QString user() const { return m_authenticator->user(); }
    void setUser(const QString &user) { m_authenticator->setUser(user); }
    QString password() const { return m_authenticator->password(); }
    void setPassword(const QString &password) { m_authenticator->setPassword(password); }

private:
    QAuthenticator *m_authenticator;
};
