#pragma once

#include "guide/emulator/PropertyValueModel.h"

#include "ui/View.h"

#include <memory>

class BaseLabel;

// One attribute row of the level emulator: the name on the left, the value
// for the row's level and star count on the right. A new star count shows
// from the next level change on.
class singelPropertyView : public ui::View {
    Q_OBJECT

public:
    singelPropertyView(const ui::Rect &frame, std::shared_ptr<PropertyValueModel> model, qint64 level,
                       qint64 starLevel);
    static singelPropertyView *initWithFrame(const ui::Rect &frame, std::shared_ptr<PropertyValueModel> model,
                                             qint64 level, qint64 starLevel);

    const std::shared_ptr<PropertyValueModel> &prVmodel() const { return m_prVmodel; }
    qint64 level() const { return m_level; }
    void setLevel(qint64 level);
    qint64 starLevel() const { return m_starLevel; }
    void setStarLevel(qint64 starLevel) { m_starLevel = starLevel; }

    BaseLabel *nameLabel() const { return m_nameLabel; }
    BaseLabel *contentLabel() const { return m_contentLabel; }

private:
    void showValue();

    std::shared_ptr<PropertyValueModel> m_prVmodel;
    qint64 m_level = 0;
    qint64 m_starLevel = 0;
    BaseLabel *m_nameLabel = nullptr;
    BaseLabel *m_contentLabel = nullptr;
};
