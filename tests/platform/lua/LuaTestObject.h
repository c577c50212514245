#pragma once

#include <QObject>
#include <QString>

// A native object for the bridge's tests: one property and two invokable
// methods scripts call.
class LuaTestObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    using QObject::QObject;
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    Q_INVOKABLE int add(int a, int b) const { return a + b; }
    Q_INVOKABLE QString greet(const QString &name) const { return m_title + ", " + name; }

private:
    QString m_title = QStringLiteral("hello");
};
