/*
 * Keeps the designed template and changes it only through an undo stack: each edit builds a full
 * copy of the template with its change, and change() pushes a TemplateChange holding the copies
 * before and after. Pushing runs redo, which calls apply, so every edit, undo and redo replaces
 * the template and emits changed(). Edits given a band or object index check it first and make no
 * step when it points at nothing.
 */
#include "ui/printing/designmodel.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

// One undo step: the whole template before and after it.
class TemplateChange : public QUndoCommand
{
public:
    TemplateChange(ReportDesignModel& model, ReportTemplate before, ReportTemplate after,
                   const QString& text)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // QUndoStack::push calls redo at once, so each edit takes effect through here.
    void undo() override { m_model.apply(m_before); }
    void redo() override { m_model.apply(m_after); }

private:
    ReportDesignModel& m_model;
    ReportTemplate m_before, m_after;
};

QString BandKindTitle(BandKind kind)
{
    static const char* const titles[] = {
        QT_TRANSLATE_NOOP("ReportDesignModel", "Title"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Page header"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Group header"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Detail"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Group footer"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Summary"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Page footer"),
    };
    // The array is indexed by the enum value, so its entries must stay in BandKind's order.
    return QCoreApplication::translate("ReportDesignModel", titles[int(kind)]);
}

QString ObjectKindTitle(ObjectKind kind)
{
    static const char* const titles[] = {
        QT_TRANSLATE_NOOP("ReportDesignModel", "Text"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Field"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Expression"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Line"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Rectangle"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Image"),
        QT_TRANSLATE_NOOP("ReportDesignModel", "Barcode"),
    };
    // Indexed by ObjectKind's value, in that order.
    return QCoreApplication::translate("ReportDesignModel", titles[int(kind)]);
}

ReportDesignModel::ReportDesignModel(ReportTemplate tpl, QObject* parent)
    : QObject(parent), m_tpl(std::move(tpl)), m_undo(new QUndoStack(this))
{
}

ReportDesignModel::~ReportDesignModel()
{
    // The commands refer to the model: gone before it.
    m_undo->clear();
}

const ReportObject* ReportDesignModel::object(ObjectRef ref) const
{
    if (ref.band < 0 || ref.band >= m_tpl.bands.size())
        return nullptr;
    const QList<ReportObject>& objects = m_tpl.bands[ref.band].objects;
    // Negative indexes and ones past the end give null, as does a default ObjectRef (-1, -1).
    return ref.object >= 0 && ref.object < objects.size() ? &objects[ref.object] : nullptr;
}

void ReportDesignModel::apply(const ReportTemplate& tpl)
{
    m_tpl = tpl;
    Q_EMIT changed();
}

void ReportDesignModel::change(const ReportTemplate& after, const QString& text)
{
    // An edit that changes nothing makes no undo step and emits nothing.
    if (after == m_tpl)
        return;
    m_undo->push(new TemplateChange(*this, m_tpl, after, text));
}

int ReportDesignModel::addBand(BandKind kind)
{
    ReportTemplate after = m_tpl;
    const QList<ReportBand>& bands = after.bands;
    // BandKind lists the kinds in their order down a template. A new group is the
    // innermost: its header goes after the others, its footer before them, as
    // unnamed footers stand innermost first.
    int at = 0;
    const bool beforeSameKind = kind == BandKind::GroupFooter;
    // Example: bands Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter. A new
    // GroupHeader passes every kind up to its own and goes at 3, after the existing header; a new
    // GroupFooter stops at the first GroupFooter and goes at 4, before it.
    while (at < bands.size() && (beforeSameKind ? bands[at].kind < kind : bands[at].kind <= kind))
        ++at;
    ReportBand band;
    band.kind = kind;
    // New detail bands start 6 mm high, all others 8 mm.
    band.height = kind == BandKind::Detail ? 6 : 8;
    after.bands.insert(at, band);
    change(after, tr("Add band"));
    return at;
}

void ReportDesignModel::removeBand(int band)
{
    if (band < 0 || band >= m_tpl.bands.size())
        return;
    ReportTemplate after = m_tpl;
    after.bands.removeAt(band);
    change(after, tr("Delete band"));
}

void ReportDesignModel::setBandProperties(int band, const ReportBand& properties)
{
    if (band < 0 || band >= m_tpl.bands.size())
        return;
    ReportTemplate after = m_tpl;
    ReportBand& b = after.bands[band];
    // The kind is kept as well, so a band cannot change kind here.
    b.height = properties.height;
    b.groupExpression = properties.groupExpression;
    b.newPageBefore = properties.newPageBefore;
    change(after, tr("Change band"));
}

ObjectRef ReportDesignModel::addObject(int band, const ReportObject& object)
{
    if (band < 0 || band >= m_tpl.bands.size())
        return {};
    ReportTemplate after = m_tpl;
    after.bands[band].objects << object;
    change(after, tr("Add %1").arg(ObjectKindTitle(object.kind)));
    // change() has already applied the step, so m_tpl holds the new object: a band of 3 objects
    // now has 4 and the new one is at 3.
    return {band, int(m_tpl.bands[band].objects.size()) - 1};
}

void ReportDesignModel::setObject(ObjectRef ref, const ReportObject& object, const QString& text)
{
    if (!this->object(ref))
        return;
    ReportTemplate after = m_tpl;
    after.bands[ref.band].objects[ref.object] = object;
    change(after, text);
}

QList<ObjectRef> ReportDesignModel::placeObjects(const QList<ObjectPlacement>& placements,
                                                 const QString& text)
{
    ReportTemplate after = m_tpl;
    // Objects that stay in their band keep their place in it; the others leave
    // their band (from the back, so the places before stay right) and join the
    // end of their new one.
    QList<ObjectRef> leaving;
    for (const ObjectPlacement& p : placements) {
        // One bad reference or target band cancels the whole placement: nothing changes and an
        // empty list comes back.
        if (!object(p.ref) || p.band < 0 || p.band >= after.bands.size())
            return {};
        // Rects are set before anything is removed, while the references still point at the right
        // objects.
        after.bands[p.ref.band].objects[p.ref.object].rect = p.rect;
        if (p.band != p.ref.band)
            leaving << p.ref;
    }
    // Within a band the highest index is taken first, so each takeAt leaves the lower indexes
    // still to come valid.
    std::sort(leaving.begin(), leaving.end(), [](ObjectRef a, ObjectRef b) {
        return a.band != b.band ? a.band < b.band : a.object > b.object;
    });
    QList<ReportObject> moved;
    for (const ObjectRef& ref : leaving)
        moved << after.bands[ref.band].objects.takeAt(ref.object);

    QList<ObjectRef> placed;
    for (const ObjectPlacement& p : placements) {
        if (p.band == p.ref.band) {
            // Example: an object staying at index 5 whose band loses objects 1 and 3 is now at 3.
            int before = 0;
            for (const ObjectRef& gone : leaving)
                before += gone.band == p.ref.band && gone.object < p.ref.object;
            placed << ObjectRef{p.band, p.ref.object - before};
            continue;
        }
        const ReportObject& o = moved[leaving.indexOf(p.ref)];
        // Moved objects join the end of their target band in the order given, after the objects
        // already there.
        placed << ObjectRef{p.band, int(after.bands[p.band].objects.size())};
        after.bands[p.band].objects << o;
    }
    change(after, text);
    return placed;
}

void ReportDesignModel::removeObjects(QList<ObjectRef> refs)
{
    std::sort(refs.begin(), refs.end(), [](ObjectRef a, ObjectRef b) {
        return a.band != b.band ? a.band < b.band : a.object > b.object;
    });
    // Duplicates sit side by side after the sort, so each object is removed once; the descending
    // order keeps later indexes right.
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    ReportTemplate after = m_tpl;
    // References are checked against the template before the step; ones to nothing are skipped.
    for (const ObjectRef& ref : refs)
        if (object(ref))
            after.bands[ref.band].objects.removeAt(ref.object);
    change(after, tr("Delete"));
}
