#pragma once

#include "printing/reporttemplate.h"

#include <QMap>
#include <memory>

class RecordSet;

// What a template is laid out over: the window's rows (the detail band runs once
// for each), other data sets of the window by name (their first row, read as
// "Name.Column"), and the variables the window sets (values, never expressions).
struct ReportData {
    const RecordSet* rows = nullptr;
    QMap<QString, const RecordSet*> sets;
    QMap<QString, QString> variables;
    // Sets read for the print alone, kept alive with the data.
    QList<std::shared_ptr<const RecordSet>> owned;
};

// One object placed on a page, its text evaluated; rectangles in millimetres
// from the page's top-left corner.
struct PlacedObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text; // what is printed; for a barcode, the data
    ReportFont font;
    int alignment = 0;
    bool wordWrap = false;
    int frame = FrameNone;
    double lineWidth = 0.2;
    QString barcodeType;
    bool barcodeText = true;
    QByteArray image;
};

// The object drawn at `rect` with `text`, its font's family the template's
// default when it names none.
PlacedObject PlaceObject(const ReportObject& object, const QRectF& rect, const QString& text,
                         const QString& defaultFamily);

struct LaidOutPage {
    QList<PlacedObject> objects;
};

struct LaidOutReport {
    QString title;
    QSizeF pageSize; // as printed: landscape pages are wider than high
    bool landscape = false;
    QList<LaidOutPage> pages;
};

// Paginates the template over the data: the title on the first page, the page
// header and footer on every page, group headers and footers where the group
// expression changes, the summary after the last row. Aggregates in page bands
// run over the page's rows, in group bands over the group's, in the title and
// summary over all. The template variable "StortStr" ("Column [DESC], ...")
// sorts the rows first. Throws ExpressionError or TemplateFormatError with a
// message for the user.
LaidOutReport LayOutReport(const ReportTemplate& tpl, const ReportData& data);

// Lays the template out over the first of the rows (a blank one when there are
// none), so that a designer finds at once an expression that names nothing or is
// written wrong; throws as LayOutReport does.
void CheckReport(const ReportTemplate& tpl, const ReportData& data);
