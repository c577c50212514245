#include "ui/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>

namespace {

QClipboard *pasteboardClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

ui::Pasteboard &ui::Pasteboard::general()
{
    static Pasteboard *pasteboard = new Pasteboard;
    return *pasteboard;
}

ui::Pasteboard::Pasteboard()
{
    if (QClipboard *clipboard = pasteboardClipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, [this] {
            if (!m_writing)
                adoptClipboard();
        });
    }
}

void ui::Pasteboard::setString(const QString &text)
{
    m_string = text;
    m_url = QUrl();
    write();
}

void ui::Pasteboard::setURL(const QUrl &url)
{
    m_url = url.isValid() ? url : QUrl();
    m_string = m_url.isValid() ? m_url.toString() : QString();
    write();
}

void ui::Pasteboard::write()
{
    ++m_changeCount;
    if (QClipboard *clipboard = pasteboardClipboard()) {
        auto *data = new QMimeData;
        if (m_url.isValid())
            data->setUrls({m_url});
        if (!m_string.isEmpty())
            data->setText(m_string);
        m_writing = true;
        clipboard->setMimeData(data);
        m_writing = false;
    }
    emit changed();
}

void ui::Pasteboard::adoptClipboard()
{
    QClipboard *clipboard = pasteboardClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    QUrl url;
    QString text;
    if (data) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() && urls.first().isValid())
            url = urls.first();
        text = data->hasText() ? data->text() : (url.isValid() ? url.toString() : QString());
    }
    if (url == m_url && text == m_string)
        return;
    m_url = url;
    m_string = text;
    ++m_changeCount;
    emit changed();
}
