#pragma once

#include "ui/BezierPath.h"
#include "ui/View.h"
#include "ui/controls/Image.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class BetMapModel;

namespace ui {
class ImageView;
}

// The picture of the reward tiers of a profit period: a curved road over a
// background picture, with markers standing on it for the start, the user's
// tier (with the user's avatar), the next tier, the top tier and an arrow
// between the current and the next one. The road is built once; the markers
// are built once and only moved, shown, hidden and re-labelled afterwards.
class GuessProfitMapView : public ui::View {
    Q_OBJECT

public:
    // Marker labels: under the marker, and above it where built with a text above.
    static constexpr int DescriptionTag = 10;
    static constexpr int TopDescriptionTag = 11;

    explicit GuessProfitMapView(const ui::Rect &frame = ui::Rect());
    ~GuessProfitMapView() override;

    const std::shared_ptr<BetMapModel> &model() const { return m_model; }
    // Null shows the empty state: the start and the top of the road.
    void setModel(std::shared_ptr<BetMapModel> model);
    unsigned progressState() const { return m_progressState; }
    // 0 no tier, 1 between tiers, 2 one below the top, 3 the top; any other
    // value is kept but leaves the markers as they are.
    void setProgressState(unsigned state);
    void reloadData();

    void initStepArrayWithStageCnt(qint64 count);
    // The tier's place on the road in step units (divide by level_total).
    double getAllSetpByProgressNum(double tier) const;
    // Stands `layer` on the road at `progress` (0..1) by a stopped animation.
    void addStopAnimationToLayer(ui::View *layer, double progress, bool autoRotate);
    void addStopAnimationToLayer(ui::View *layer, double progress);

    void setupImgV(ui::ImageView *marker, const QString &description, const QString &topDescription,
                   double topOffset);
    void setupImgV(ui::ImageView *marker, const QString &description, const QString &topDescription);
    void setupImgV(ui::ImageView *marker, bool highLight);
    ui::ImageView *imgViewWithImgName(const QString &name, const QString &description, bool highLight);
    ui::ImageView *imgViewWithImgName(const QString &name, const QString &description,
                                      const QString &topDescription, bool highLight);
    ui::ImageView *imgViewWithImgName(const QString &name, const QString &description,
                                      const QString &topDescription, double decorateWidth, bool highLight);
    static ui::Image mergeCurrentImgWithHeadImg(const ui::Image &head);
    static ui::Image mergeFinalImgWithHeadImg(const ui::Image &head);

    ui::ImageView *cursorDecorate();
    ui::ImageView *nextDecorate();
    ui::ImageView *leadDecorate();
    ui::ImageView *finalDecorate();
    ui::ImageView *arrowTipDecorate();
    // Only used to drop the arrow (null).
    void setArrowTipDecorate(ui::ImageView *arrow);

    // Built with the scale at its first use and kept.
    const std::shared_ptr<ui::BezierPath> &bezierPath();
    double scaleRatio() const { return m_scaleRatio; }
    void setScaleRatio(double ratio) { m_scaleRatio = ratio; }
    QColor pathColor() const { return m_pathColor; }
    void setPathColor(const QColor &color) { m_pathColor = color; }
    const std::vector<float> &stepArray() const { return m_stepArray; }
    void setStepArray(std::vector<float> steps) { m_stepArray = std::move(steps); }

    void layoutSubviews() override;

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    void initSetup();
    void updateScaleRatio();
    // The road fraction of a tier; false when the record gives no usable one.
    bool fractionOfTier(qint64 tier, double &fraction) const;
    bool hasPlaceableModel() const;
    void placeWithoutModel();
    void placeWithModel();
    // What a marker's picture was merged from, to know it still stands.
    struct MergedAvatar {
        QString address;
        qint64 base = 0;
        qint64 merged = 0;
    };
    // With `kept`, a marker still showing the avatar merged onto `basePicture`
    // is left as it is.
    void loadAvatar(ui::ImageView *marker, ui::Image (*merge)(const ui::Image &), MergedAvatar *kept = nullptr,
                    const QString &basePicture = QString());

    std::shared_ptr<BetMapModel> m_model;
    std::shared_ptr<ui::BezierPath> m_bezierPath;
    ui::ImageView *m_cursorDecorate = nullptr;
    ui::ImageView *m_nextDecorate = nullptr;
    ui::ImageView *m_leadDecorate = nullptr;
    ui::ImageView *m_finalDecorate = nullptr;
    ui::ImageView *m_arrowTipDecorate = nullptr;
    MergedAvatar m_cursorAvatar;
    double m_scaleRatio = 0;
    QColor m_pathColor;
    unsigned m_progressState = 0;
    std::vector<float> m_stepArray;
    // Where the present arrow was stood by the last drawing: painting again
    // must not stand it anew (that moves it and asks for another painting).
    double m_arrowStandsAt = -1;
    // The background with the road, as last painted: neither changes while
    // the markers move, so later paintings copy it.
    struct Paper {
        QImage image;
        double scale = 0;
        ui::Size size;
        qint64 picture = 0;
        QColor road;
    } m_paper;
    void paintPaper(QPainter &painter, const ui::Image &background);
};
