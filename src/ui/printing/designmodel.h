#pragma once

#include "printing/reporttemplate.h"

#include <QObject>

class QUndoStack;

// The names the designer shows for band and object kinds.
QString BandKindTitle(BandKind kind);
QString ObjectKindTitle(ObjectKind kind);

// An object of the template being designed: its band and its place in the band.
struct ObjectRef {
    int band = -1;
    int object = -1;
    bool operator==(const ObjectRef&) const = default;
};

// Where an object goes when it is moved or resized: possibly into another band.
struct ObjectPlacement {
    ObjectRef ref;
    int band = -1;
    QRectF rect;
};

// The template in the designer. Every change is one step of its undo stack,
// kept as the template before and after: templates share their unchanged parts,
// so a step costs little, and undo gives back exactly what was there.
class ReportDesignModel : public QObject
{
    Q_OBJECT
public:
    explicit ReportDesignModel(ReportTemplate tpl, QObject* parent = nullptr);
    ~ReportDesignModel() override;

    const ReportTemplate& tpl() const { return m_tpl; }
    QUndoStack* undoStack() const { return m_undo; }
    // The object, or null for a reference to nothing.
    const ReportObject* object(ObjectRef ref) const;

    // Makes `after` the template as one undo step named `text`; nothing when it
    // equals the current one.
    void change(const ReportTemplate& after, const QString& text);

    // A new band of the kind where the layout expects it: headers above the
    // detail, group footers innermost first, footers below. Returns its index.
    int addBand(BandKind kind);
    void removeBand(int band);
    // The band's height, group expression and page break; its objects stay.
    void setBandProperties(int band, const ReportBand& properties);
    ObjectRef addObject(int band, const ReportObject& object);
    void setObject(ObjectRef ref, const ReportObject& object, const QString& text);
    // Moves and resizes objects in one step; returns where each one is now, in
    // the order given.
    QList<ObjectRef> placeObjects(const QList<ObjectPlacement>& placements, const QString& text);
    void removeObjects(QList<ObjectRef> refs);

Q_SIGNALS:
    // The template changed: by an edit, an undo or a redo.
    void changed();

private:
    friend class TemplateChange;
    void apply(const ReportTemplate& tpl);

    ReportTemplate m_tpl;
    QUndoStack* m_undo;
};
