#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace ui {

// The general pasteboard: one item of plain text, or a URL item (which also
// carries its text, so a copied link pastes into any text input). The item is
// kept in the process, so what the application put there reads back exactly
// on every platform (the offscreen one included); it is also handed to the
// desktop's clipboard, and text copied there by anything else (a text input's
// copy, another program) becomes the item. Main thread only.
class Pasteboard : public QObject {
    Q_OBJECT

public:
    static Pasteboard &general();

    // The item's text: the text put there, or a URL item's address; empty
    // when there is none.
    QString string() const { return m_string; }
    void setString(const QString &text);
    bool hasStrings() const { return !m_string.isEmpty(); }

    // The URL item's address; invalid when the item is plain text or there is
    // none. An invalid address empties the pasteboard.
    QUrl url() const { return m_url; }
    void setURL(const QUrl &url);
    bool hasURLs() const { return m_url.isValid(); }

    // Goes up with every change of the item, whoever made it.
    int changeCount() const { return m_changeCount; }

signals:
    void changed();

private:
    Pasteboard();
    void write();
    void adoptClipboard();

    QString m_string;
    QUrl m_url;
    int m_changeCount = 0;
    bool m_writing = false;
};

} // namespace ui
