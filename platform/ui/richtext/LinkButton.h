#pragma once

#include "ui/controls/Button.h"

#include <QString>

namespace ui {

// The button a rich-text view's owner lays over a link run: it carries the
// run's address and link identifier and answers touches over at least its
// minimum hit size, centred on it, so a short link (a one-letter name) stays
// easy to hit.
class LinkButton : public Button {
    Q_OBJECT

public:
    explicit LinkButton(const Rect &frame = Rect());
    LinkButton(const Rect &frame, const QString &url, const QString &identifier);
    ~LinkButton() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    Size minimumHitSize() const { return m_minimumHitSize; }
    void setMinimumHitSize(const Size &size) { m_minimumHitSize = size; }

    // The bounds grown evenly on each axis to the minimum hit size.
    Rect hitRect() const;
    bool pointInside(const Point &point, const Event *event = nullptr) override;

private:
    QString m_url;
    QString m_identifier;
    Size m_minimumHitSize;
};

} // namespace ui
