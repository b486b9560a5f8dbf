#pragma once

#include "ui/printing/designmodel.h"

#include <QGraphicsScene>

class BandItem;
class ObjectItem;

// The page of the designer: the template's bands stacked in their order, each
// under a caption with its name and height, and its objects drawn as they print.
// The scene's unit is the view's pixel at full size (`pixelsPerMm` of them to a
// millimetre). Objects are selected, moved and resized with the mouse and the
// arrow keys (Shift: resize) on a grid of whole millimetres, and may be moved
// into another band; a band's height follows its lower edge. Each gesture is
// one undo step of the model, and the scene is drawn again from the model after
// every change.
class DesignScene : public QGraphicsScene
{
    Q_OBJECT
public:
    DesignScene(ReportDesignModel& model, double pixelsPerMm, QObject* parent = nullptr);

    double pixelsPerMm() const { return m_ppm; }
    QList<ObjectRef> selectedObjects() const;
    // The band chosen itself (by its caption or free space), or -1.
    int selectedBand() const;
    // The chosen band, or that of the first chosen object, or -1.
    int currentBand() const;
    void select(const QList<ObjectRef>& objects, int band = -1);
    // Where the band's area begins, and the band at a point (-1: none).
    QPointF bandOrigin(int band) const;
    int bandAt(const QPointF& scenePos) const;

    // Moves the chosen objects by whole millimetres, or with `resize` makes them
    // wider and higher; one undo step.
    void nudgeSelection(int dxMm, int dyMm, bool resize);
    // Deletes the chosen objects, or else the chosen band.
    void deleteSelection();
    // Scene pixels within which a press catches an edge, whatever the zoom.
    double edgeReach() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Drag {
        enum Mode { None, Move, Resize, BandHeight } mode = None;
        QPointF start;
        ObjectItem* primary = nullptr;
        QList<ObjectItem*> items;
        QList<QRectF> startRects; // millimetres, within the band
        Qt::Edges edges;
        BandItem* band = nullptr;
        double startHeight = 0;
        bool changed = false;
    };

    void rebuild();
    void dragTo(const QPointF& scenePos);
    void finishDrag();

    ReportDesignModel& m_model;
    double m_ppm;
    QList<BandItem*> m_bands;
    QList<ObjectItem*> m_objects;
    Drag m_drag;
};
