/*
 * Draws a report template as stacked bands, each a caption strip over a white area, with the
 * band's objects placed inside at the scene's pixels per millimetre. It turns mouse drags and
 * arrow keys into moves, resizes and band heights. The scene is rebuilt from the model on each
 * model change, and the selection is kept by object reference and band index. While the mouse
 * moves, a drag changes only the items on screen. On release, one placeObjects or
 * setBandProperties call hands the result to the model as one undo step.
 */
#include "ui/printing/designscene.h"

#include "printing/reportrenderer.h"

#include <QCursor>
#include <QGraphicsItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <cmath>

namespace
{

// Each band item is this caption plus its area, and rebuild stacks them with BandGap between. So
// at 4 pixels per mm a 20 mm band takes 16 + 80 = 96 pixels, and the next band starts at 102.
const double CaptionHeight = 16; // scene pixels above each band's area
const double BandGap = 6;
// Padding around the stacked bands on all four sides of the scene rect.
const double SceneMargin = 20;

// The band kind's title, then its group expression after a colon when there is one, then its
// height, as "<title>: X  ·  20 mm".
QString bandCaption(const ReportBand& band)
{
    QString caption = BandKindTitle(band.kind);
    if (!band.groupExpression.isEmpty())
        caption += QStringLiteral(": ") + band.groupExpression;
    return caption + QStringLiteral("  ·  ") + DesignScene::tr("%1 mm").arg(band.height);
}

// What an object shows while designed: its literal text, its column or
// expression in brackets, a barcode of a sample its type accepts.
QString designText(const ReportObject& o)
{
    switch (o.kind) {
    case ObjectKind::Text:
        return o.text;
    case ObjectKind::Field:
    case ObjectKind::Expression:
        return u'[' + o.text + u']';
    case ObjectKind::Barcode: {
        // Compared in upper case, so a type written "ean13" takes the same sample as "EAN13".
        const QString type = o.barcodeType.toUpper();
        if (type == u"EAN13")
            return QStringLiteral("6901234567892");
        if (type == u"EAN8")
            return QStringLiteral("96385074");
        if (type == u"UPCA")
            return QStringLiteral("036000291452");
        // Other types show the object's own text, or a fixed digit string when that is empty.
        return o.text.isEmpty() ? QStringLiteral("0123456789") : o.text;
    }
    // Any other kind, such as Line or Rectangle, shows no text while designed.
    default:
        return {};
    }
}

// The least width and height in millimetres that nudging and resize drags allow.
double minimumSize(ObjectKind kind)
{
    return kind == ObjectKind::Line ? 0 : 1; // a line may be flat, anything else not
}

} // namespace

// One band on the scene, positioned by rebuild; index is the band's place in the template and maps
// selections and height drags back to the model.
class BandItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    BandItem(int index, const ReportBand& band, double widthPx, double ppm)
        : index(index), heightMm(band.height), m_caption(bandCaption(band)), m_width(widthPx),
          m_ppm(ppm)
    {
        setFlag(ItemIsSelectable);
    }
    int type() const override { return Type; }
    // The area starts below the caption, so it follows heightMm while a band-height drag changes
    // it.
    QRectF area() const { return {0, CaptionHeight, m_width, heightMm * m_ppm}; }
    QRectF boundingRect() const override
    {
        return {0, 0, m_width, CaptionHeight + heightMm * m_ppm};
    }
    void setHeightMm(double mm)
    {
        // Must come before heightMm changes, because boundingRect depends on it; otherwise the
        // scene would keep the old size for indexing and repainting.
        prepareGeometryChange();
        heightMm = mm;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF caption(0, 0, m_width, CaptionHeight);
        painter->fillRect(caption,
                          isSelected() ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xe4, 0xe4, 0xe4));
        painter->setPen(Qt::black);
        painter->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          m_caption);
        painter->fillRect(area(), Qt::white);
        painter->setPen(QPen(Qt::gray, 0, Qt::DashLine));
        painter->drawRect(area());
    }

    // finishDrag reads heightMm to learn the dragged height.
    const int index;
    double heightMm;

private:
    QString m_caption;
    double m_width, m_ppm;
};

// One object on the scene: the ObjectRef naming it in the template and a copy of the object as it
// was at the last rebuild; only rectMm changes while it is dragged.
class ObjectItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 2 };

    ObjectItem(ObjectRef ref, const ReportObject& object, const QString& fontFamily,
               QPointF bandOrigin, double ppm)
        : ref(ref), object(object), m_fontFamily(fontFamily), m_origin(bandOrigin), m_ppm(ppm)
    {
        setFlag(ItemIsSelectable);
        setAcceptHoverEvents(true);
        // Above the bands, so itemAt finds the object rather than the band beneath it.
        setZValue(1);
        setRectMm(object.rect);
    }
    int type() const override { return Type; }

    void setRectMm(const QRectF& mm)
    {
        prepareGeometryChange();
        rectMm = mm;
        // m_origin is the scene point of the band area's top-left, so an object at (10, 5) mm at 4
        // px/mm sits 40 px right of it and 20 px below.
        setPos(m_origin + mm.topLeft() * m_ppm);
    }
    QRectF area() const { return {0, 0, rectMm.width() * m_ppm, rectMm.height() * m_ppm}; }
    // Room around flat lines and the selection marks.
    QRectF boundingRect() const override { return area().adjusted(-3, -3, 3, 3); }

    // The edges of the object within `reach` of the point; a flat line has no
    // edges across it, so that it is caught for moving along its length.
    Qt::Edges edgesAt(const QPointF& scenePos, double reach) const
    {
        const QPointF p = mapFromScene(scenePos);
        const QRectF a = area();
        // Returns no edges outside the area widened by reach; a press inside away from the edges
        // then starts a move.
        if (!a.adjusted(-reach, -reach, reach, reach).contains(p))
            return {};
        Qt::Edges edges;
        const bool flatH = object.kind == ObjectKind::Line && rectMm.height() == 0;
        const bool flatV = object.kind == ObjectKind::Line && rectMm.width() == 0;
        // Right is tested before left and bottom before top. On an object narrower than twice the
        // reach, both edges are in range and the right or bottom one wins.
        if (!flatV && std::abs(p.x() - a.right()) <= reach)
            edges |= Qt::RightEdge;
        else if (!flatV && std::abs(p.x() - a.left()) <= reach)
            edges |= Qt::LeftEdge;
        if (!flatH && std::abs(p.y() - a.bottom()) <= reach)
            edges |= Qt::BottomEdge;
        else if (!flatH && std::abs(p.y() - a.top()) <= reach)
            edges |= Qt::TopEdge;
        return edges;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF a = area();
        // Lines, rectangles and fully framed objects show their own edges; the others get a faint
        // dotted box so they can still be found and picked.
        const bool outlined = object.kind == ObjectKind::Line ||
                              object.kind == ObjectKind::Rectangle || object.frame == FrameAll;
        if (!outlined) { // where the object is, though nothing of it prints there
            painter->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
            painter->drawRect(a);
        }
        painter->save();
        // The renderer measures millimetres in the device's pixels; the scene in its own.
        const double devicePpm = painter->device()->logicalDpiX() / 25.4;
        // For example, a scene at 4 px/mm on a 96 dpi device (about 3.78 px/mm) is scaled by about
        // 1.06, so the renderer's millimetres come out at the scene's size.
        painter->scale(m_ppm / devicePpm, m_ppm / devicePpm);
        // The object is drawn as a one-object page at its own origin with its design text, so the
        // renderer's coordinates match the item's local ones.
        PaintReportPage(*painter, LaidOutPage{{PlaceObject(object, QRectF(QPointF(), rectMm.size()),
                                                           designText(object), m_fontFamily)}});
        // Restored before the selection marks, so they are drawn in scene pixels and not in the
        // renderer's scale.
        painter->restore();
        if (isSelected()) {
            painter->setPen(QPen(QColor(0x1e, 0x64, 0xc8), 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(a);
            painter->setBrush(QColor(0x1e, 0x64, 0xc8));
            painter->setPen(Qt::NoPen);
            // Corner squares reach 2 px outside the area, which boundingRect's 3 px margin covers.
            for (const QPointF& corner :
                 {a.topLeft(), a.topRight(), a.bottomLeft(), a.bottomRight()})
                painter->drawRect(QRectF(corner - QPointF(2, 2), QSizeF(4, 4)));
        }
    }

    const ObjectRef ref;
    // Never updated here; a change to the template goes through the model and comes back with a
    // rebuild.
    const ReportObject object;
    QRectF rectMm; // where it is shown, following a drag

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override
    {
        // These items are created only by DesignScene::rebuild, so their scene is a DesignScene.
        const auto* designScene = static_cast<const DesignScene*>(scene());
        const Qt::Edges edges =
            isSelected() ? edgesAt(event->scenePos(), designScene->edgeReach()) : Qt::Edges();
        const bool across = (edges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
        const bool upDown = (edges & (Qt::TopEdge | Qt::BottomEdge)) != 0;
        // Two touched edges mean a corner: the right-bottom and left-top pairs take the SizeFDiag
        // cursor, the other two pairs the SizeBDiag one.
        if (across && upDown)
            setCursor(edges == (Qt::RightEdge | Qt::BottomEdge) ||
                              edges == (Qt::LeftEdge | Qt::TopEdge)
                          ? Qt::SizeFDiagCursor
                          : Qt::SizeBDiagCursor);
        else if (across)
            setCursor(Qt::SizeHorCursor);
        else if (upDown)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(isSelected() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }

private:
    QString m_fontFamily;
    QPointF m_origin;
    double m_ppm;
};

DesignScene::DesignScene(ReportDesignModel& model, double pixelsPerMm, QObject* parent)
    : QGraphicsScene(parent), m_model(model), m_ppm(pixelsPerMm)
{
    // Rebuilds on every model change, and once now so the scene is filled from the start.
    connect(&model, &ReportDesignModel::changed, this, &DesignScene::rebuild);
    rebuild();
}

void DesignScene::rebuild()
{
    // Read before clear() deletes the items, then applied to the new ones. Refs are positions, so
    // after a removal they can name other objects, which is why deleteSelection clears the
    // selection first.
    const QList<ObjectRef> objects = selectedObjects();
    const int band = selectedBand();
    {
        // Blocks signals while items are deleted and reselected, so listeners get one
        // selectionChanged at the end.
        const QSignalBlocker quiet(this);
        // The drag holds pointers to items that clear() is about to delete.
        m_drag = {};
        clear();
        m_bands.clear();
        m_objects.clear();
        const ReportTemplate& tpl = m_model.tpl();
        // Bands span the printable width: the oriented page width less both margins, in pixels.
        const double width =
            (tpl.page.orientedSize().width() - tpl.page.marginLeft - tpl.page.marginRight) * m_ppm;
        double y = 0;
        for (int b = 0; b < tpl.bands.size(); ++b) {
            auto* item = new BandItem(b, tpl.bands[b], width, m_ppm);
            item->setPos(0, y);
            addItem(item);
            m_bands << item;
            // Objects are placed relative to the band's area, below its caption.
            const QPointF origin = item->pos() + item->area().topLeft();
            const QList<ReportObject>& bandObjects = tpl.bands[b].objects;
            for (int o = 0; o < bandObjects.size(); ++o) {
                auto* objectItem =
                    new ObjectItem({b, o}, bandObjects[o], tpl.fontFamily, origin, m_ppm);
                addItem(objectItem);
                m_objects << objectItem;
            }
            y += item->boundingRect().height() + BandGap;
        }
        setSceneRect(-SceneMargin, -SceneMargin, width + 2 * SceneMargin, y + 2 * SceneMargin);
        select(objects, band);
    }
    Q_EMIT selectionChanged();
}

QList<ObjectRef> DesignScene::selectedObjects() const
{
    QList<ObjectRef> refs;
    for (const ObjectItem* item : m_objects)
        if (item->isSelected())
            refs << item->ref;
    return refs;
}

int DesignScene::selectedBand() const
{
    for (const BandItem* item : m_bands)
        if (item->isSelected())
            return item->index;
    return -1;
}

// A selected band comes first. Otherwise the result is the band of the first selected object in
// m_objects order, which is template order, and -1 when nothing is selected.
int DesignScene::currentBand() const
{
    const int band = selectedBand();
    if (band >= 0)
        return band;
    const QList<ObjectRef> objects = selectedObjects();
    return objects.isEmpty() ? -1 : objects.first().band;
}

// Refs that match no item and band indexes out of range are ignored.
void DesignScene::select(const QList<ObjectRef>& objects, int band)
{
    clearSelection();
    for (ObjectItem* item : m_objects)
        if (objects.contains(item->ref))
            item->setSelected(true);
    if (band >= 0 && band < m_bands.size())
        m_bands[band]->setSelected(true);
}

QPointF DesignScene::bandOrigin(int band) const
{
    const BandItem* item = m_bands.value(band);
    // QList::value gives nullptr for an index out of range, and then the origin is (0, 0).
    return item ? item->pos() + item->area().topLeft() : QPointF();
}

int DesignScene::bandAt(const QPointF& scenePos) const
{
    for (const BandItem* item : m_bands) {
        const QRectF r = item->mapRectToScene(item->boundingRect());
        // The gap below each band counts as that band, so a point between two bands belongs to the
        // upper one; a point above the first band or past the last gap gives -1.
        if (scenePos.y() >= r.top() && scenePos.y() < r.bottom() + BandGap)
            return item->index;
    }
    return -1;
}

double DesignScene::edgeReach() const
{
    // Four view pixels in scene units, from the first view's horizontal scale: at zoom 2 the reach
    // is 2 scene pixels, so edges are as easy to grab at any zoom.
    const double zoom = views().isEmpty() ? 1 : views().first()->transform().m11();
    return 4 / zoom;
}

// Moves the selected objects by whole millimetres, stopping at the band's left and top. With
// resize it grows or shrinks width and height, but not below minimumSize. All changes go to the
// model as one undo step, and no object changes band.
void DesignScene::nudgeSelection(int dxMm, int dyMm, bool resize)
{
    QList<ObjectPlacement> placements;
    for (const ObjectItem* item : m_objects) {
        if (!item->isSelected())
            continue;
        QRectF r = item->rectMm;
        if (resize) {
            const double least = minimumSize(item->object.kind);
            r.setWidth(std::max(least, r.width() + dxMm));
            r.setHeight(std::max(least, r.height() + dyMm));
        } else {
            r.moveTo(std::max(0.0, r.x() + dxMm), std::max(0.0, r.y() + dyMm));
        }
        placements << ObjectPlacement{item->ref, item->ref.band, r};
    }
    if (!placements.isEmpty())
        m_model.placeObjects(placements, resize ? tr("Resize") : tr("Move"));
}

void DesignScene::deleteSelection()
{
    // Places are reused after a deletion: nothing stays chosen.
    const QList<ObjectRef> objects = selectedObjects();
    const int band = selectedBand();
    // Objects take precedence: the band is removed only when no object is selected.
    clearSelection();
    if (!objects.isEmpty())
        m_model.removeObjects(objects);
    else if (band >= 0)
        m_model.removeBand(band);
}

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_drag = {};
    const QPointF at = event->scenePos();
    if (event->button() == Qt::LeftButton) {
        QGraphicsItem* hit = itemAt(at, QTransform());
        // An edge of a chosen object resizes it; the lower edge of a band sets its height.
        if (auto* object = qgraphicsitem_cast<ObjectItem*>(hit); object && object->isSelected()) {
            if (const Qt::Edges edges = object->edgesAt(at, edgeReach())) {
                m_drag.mode = Drag::Resize;
                m_drag.edges = edges;
                m_drag.primary = object;
                m_drag.items = {object};
                m_drag.startRects = {object->rectMm};
                m_drag.start = at;
                return;
            }
        }
        if (auto* band = qgraphicsitem_cast<BandItem*>(hit);
            band && std::abs(band->mapFromScene(at).y() - band->area().bottom()) <= edgeReach()) {
            m_drag.mode = Drag::BandHeight;
            m_drag.band = band;
            m_drag.startHeight = band->heightMm;
            m_drag.start = at;
            return;
        }
    }
    // Runs the base handler first, so the clicked object is selected before the move is set up
    // with every selected object.
    QGraphicsScene::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    auto* object = qgraphicsitem_cast<ObjectItem*>(itemAt(at, QTransform()));
    if (!object || !object->isSelected())
        return;
    // primary is the grabbed object; startRects keeps each item's start in the same order as
    // items.
    m_drag.mode = Drag::Move;
    m_drag.primary = object;
    m_drag.start = at;
    for (ObjectItem* item : m_objects)
        if (item->isSelected()) {
            m_drag.items << item;
            m_drag.startRects << item->rectMm;
        }
}

void DesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // While a drag is active, the scene's own move handling is skipped.
    if (m_drag.mode == Drag::None)
        QGraphicsScene::mouseMoveEvent(event);
    else
        dragTo(event->scenePos());
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Only a left-button release commits a drag.
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_drag.mode != Drag::None)
        finishDrag();
}

void DesignScene::dragTo(const QPointF& scenePos)
{
    // Offset from the press, in millimetres.
    const QPointF d = (scenePos - m_drag.start) / m_ppm;
    switch (m_drag.mode) {
    case Drag::Move: {
        // The grabbed object lands on whole millimetres, the others keep their distance.
        const QRectF& grabbed = m_drag.startRects[m_drag.items.indexOf(m_drag.primary)];
        // For example, a grabbed object at x 10.0 dragged 3.4 mm gives dx 3, and another object at
        // x 12.5 goes to 15.5. dx is then raised so no start rect goes left of 0. dy is left
        // unclamped, because the object may land in another band, which finishDrag settles.
        double dx = std::round(grabbed.x() + d.x()) - grabbed.x();
        const double dy = std::round(grabbed.y() + d.y()) - grabbed.y();
        for (const QRectF& r : m_drag.startRects)
            dx = std::max(dx, -r.x()); // nothing left of the band
        for (int i = 0; i < m_drag.items.size(); ++i)
            m_drag.items[i]->setRectMm(m_drag.startRects[i].translated(dx, dy));
        m_drag.changed = dx != 0 || dy != 0;
        break;
    }
    case Drag::Resize: {
        QRectF r = m_drag.startRects[0];
        const double least = minimumSize(m_drag.primary->object.kind);
        // Only the grabbed edges move, each to a whole millimetre and at least minimumSize from
        // the opposite edge. A left or top edge also stays at 0 or more. Example: a box from 10 to
        // 20 mm whose left edge is dragged +12.6 goes to round(22.6) = 23, clamped to 19.
        if (m_drag.edges & Qt::RightEdge)
            r.setRight(std::max(r.left() + least, std::round(r.right() + d.x())));
        if (m_drag.edges & Qt::LeftEdge)
            r.setLeft(std::clamp(std::round(r.left() + d.x()), 0.0, r.right() - least));
        if (m_drag.edges & Qt::BottomEdge)
            r.setBottom(std::max(r.top() + least, std::round(r.bottom() + d.y())));
        if (m_drag.edges & Qt::TopEdge)
            r.setTop(std::clamp(std::round(r.top() + d.y()), 0.0, r.bottom() - least));
        m_drag.primary->setRectMm(r);
        m_drag.changed = r != m_drag.startRects[0];
        break;
    }
    case Drag::BandHeight: {
        // At least 1 mm; the model is told only on release.
        const double height = std::max(1.0, std::round(m_drag.startHeight + d.y()));
        m_drag.band->setHeightMm(height);
        m_drag.changed = height != m_drag.startHeight;
        break;
    }
    case Drag::None:
        break;
    }
}

void DesignScene::finishDrag()
{
    // m_drag is cleared before the model call, because the rebuild that follows deletes the items
    // it points to.
    const Drag drag = std::exchange(m_drag, {});
    // A click without motion, or a drag back to its start, adds no undo step.
    if (!drag.changed)
        return;
    if (drag.mode == Drag::BandHeight) {
        // setBandProperties takes the whole band, so it is copied and only its height is changed.
        ReportBand band = m_model.tpl().bands[drag.band->index];
        band.height = drag.band->heightMm;
        m_model.setBandProperties(drag.band->index, band);
        return;
    }
    // A moved object belongs to the band under its middle.
    QList<ObjectPlacement> placements;
    for (const ObjectItem* item : drag.items) {
        QRectF r = item->rectMm;
        int band = item->ref.band;
        if (drag.mode == Drag::Move) {
            const int under = bandAt(item->mapToScene(item->area().center()));
            if (under >= 0 && under != band) {
                band = under;
                // The top becomes the item's scene y less the new band's area origin, in whole
                // millimetres. For example, scene y 250, an origin at 210 and 4 px/mm give a top
                // of 10.
                r.moveTop(std::round((item->pos().y() - bandOrigin(band).y()) / m_ppm));
            }
            // An object dropped into a caption or above its band starts at the band's top.
            r.moveTop(std::max(0.0, r.top()));
        }
        placements << ObjectPlacement{item->ref, band, r};
    }
    const QList<ObjectRef> placed =
        m_model.placeObjects(placements, drag.mode == Drag::Move ? tr("Move") : tr("Resize"));
    // The model returns the refs of the placed objects, which differ from the old ones after a
    // band change, so they are selected under those refs.
    select(placed);
}

void DesignScene::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys nudge by 1 mm, and with Shift they resize instead. Delete removes the selection.
    // Other keys go to the scene's default handling and are not accepted here.
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        nudgeSelection(-1, 0, resize);
        break;
    case Qt::Key_Right:
        nudgeSelection(1, 0, resize);
        break;
    case Qt::Key_Up:
        nudgeSelection(0, -1, resize);
        break;
    case Qt::Key_Down:
        nudgeSelection(0, 1, resize);
        break;
    case Qt::Key_Delete:
        deleteSelection();
        break;
    default:
        QGraphicsScene::keyPressEvent(event);
        return;
    }
    event->accept();
}
