#pragma once

#include "push/VZSystemMessageBGView.h"

#include <QList>

class VZSystemMessageImageView;
class VZSystemMessageListData;

// The bubble of an "image" announcement, 268/375 of the screen wide: its
// pictures stacked from the top, the first of the large kind.
class VZSystemMessageImageArr : public VZSystemMessageBGView {
    Q_OBJECT

public:
    explicit VZSystemMessageImageArr(const std::shared_ptr<VZSystemMessageListData> &record);
    ~VZSystemMessageImageArr() override;

    static double bubbleWidth();
    static double bubbleHeight(const VZSystemMessageListData &record);
    const QList<VZSystemMessageImageView *> &items() const { return m_items; }

private:
    QList<VZSystemMessageImageView *> m_items;
};
