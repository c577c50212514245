#pragma once

#include "herodb/model/SkillInfoData.h"

#include "ui/View.h"

#include <QList>
#include <QString>

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// One skill combo of the tips page: its name over the skills' icons in rows
// of six, an arrow after every icon but the last. Laid out by constraints;
// its height follows from its icons. The background is taken once from the
// theme ("S3") and does not follow a later switch.
class UtilityTrickCell : public ui::View {
    Q_OBJECT

public:
    using SkillList = QList<std::shared_ptr<SkillInfoData>>;

    UtilityTrickCell(const SkillList &skills, const QString &title);
    ~UtilityTrickCell() override;

    // The combo view, built by createSubviewsWithData; the caller adds it.
    static UtilityTrickCell *initUtilityTrickCellWithData(const SkillList &skills, const QString &title);

    ui::Label *titleLabel() const { return m_titleLabel; }
    // In skill order.
    const QList<ui::ImageView *> &iconViews() const { return m_iconViews; }
    // The arrow after icon i is arrowViews()[i].
    const QList<ui::ImageView *> &arrowViews() const { return m_arrowViews; }

    static constexpr int IconsPerRow = 6;
    static constexpr double IconSize = 37;

private:
    void createSubviewsWithData(const SkillList &skills, const QString &title);

    ui::Label *m_titleLabel = nullptr;
    QList<ui::ImageView *> m_iconViews;
    QList<ui::ImageView *> m_arrowViews;
};
