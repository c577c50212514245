#pragma once

#include "ui/controllers/ViewController.h"

#include <QString>

// A screen registered by name for the named-screen tests, with a text and a
// number property as the screens other subsystems open have.
class NamedTestScreen : public ui::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId)
    Q_PROPERTY(int count READ count WRITE setCount)

public:
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &itemId) { m_itemId = itemId; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }

private:
    QString m_itemId;
    int m_count = 0;
};
