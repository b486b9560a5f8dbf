/*
 * Picks the template a PDA document prints with and lays the document out over it. A template
 * file, when present, is used as it stands. Otherwise the default is built from the book's field
 * dictionaries: it keeps the visible fields the document's record sets actually hold and decides
 * from the data which line columns are numeric, summed and formatted. PdaReportData binds the
 * master row, the lines, the second lines and the operator variable for the layout.
 */
#include "mobile/pdatemplate.h"

#include "common/modulesql.h"
#include "mobile/pdadocument.h"
#include "mobile/pdakinds.h"
#include "printing/defaulttemplates.h"

#include <QCoreApplication>
#include <QFile>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("PdaPrint", text);
}

// The dictionary's visible columns that the rows hold.
QList<FieldDef> shownFields(Connection& conn, const QString& moduleNo, const RecordSet& rows)
{
    // Dictionary order is kept, and a dictionary field the rows lack is skipped.
    QList<FieldDef> shown;
    for (const FieldDef& f : ModuleFields(conn, moduleNo))
        if (f.visible && rows.hasField(f.fieldName))
            shown << f;
    return shown;
}

bool isNumeric(const RecordSet& rows, int column)
{
    if (IsNumberType(rows.fieldType(column)))
        return true;
    // SQLite names its NUMERIC columns' type after no number; their values are.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (const QVariant v = rows.valueAt(row, column); !v.isNull())
            return IsNumberType(v.typeId());
    return false;
}

TemplateColumn lineColumn(const RecordSet& lines, const QString& field, const QString& caption,
                          int width)
{
    TemplateColumn c;
    c.field = field;
    // A column with no caption shows its field name, and one with no width gets 80 grid pixels.
    c.caption = caption.isEmpty() ? field : caption;
    c.width = width > 0 ? width : 80;
    c.numeric = isNumeric(lines, lines.fieldIndex(field));
    const auto endsWith = [&](const char* tail) {
        return field.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
    };
    // Only numeric columns whose names end in Amount or Quantity, in any case, are totalled;
    // Amount and Price columns get two decimals. For example, a numeric "TotalAmount" is summed
    // with 0.00, "UnitPrice" is formatted but not summed, and a text "Quantity" is neither.
    c.summed = c.numeric && (endsWith("Amount") || endsWith("Quantity"));
    if (c.numeric && (endsWith("Amount") || endsWith("Price")))
        c.format = QStringLiteral("0.00");
    return c;
}

} // namespace

ReportTemplate DefaultPdaTemplate(Connection& conn, const PdaPrintKind& kind,
                                  const PdaDocument& doc)
{
    QList<TemplateHeaderField> header;
    for (const FieldDef& f : shownFields(conn, kind.masterStatement, doc.master))
        header << TemplateHeaderField{f.caption.isEmpty() ? f.fieldName : f.caption,
                                      QStringLiteral("Master.") + f.fieldName};
    QList<TemplateColumn> columns;
    for (const FieldDef& f : shownFields(conn, kind.detailStatement, doc.detail))
        columns << lineColumn(doc.detail, f.fieldName, f.caption, f.width);
    // When the dictionary lists no visible column that the lines hold, every line column is shown
    // under its own name at the default width.
    if (columns.isEmpty())
        for (const QString& field : doc.detail.fields())
            columns << lineColumn(doc.detail, field, field, 0);
    // Only a summed column named exactly Amount gets the amount in words; "TotalAmount" is summed
    // but does not qualify.
    const bool hasAmount = std::any_of(columns.begin(), columns.end(), [](const TemplateColumn& c) {
        return c.summed && c.field.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0;
    });
    return DefaultDocumentTemplate(PdaKindCaption(kind), header, columns,
                                   hasAmount ? QStringLiteral("Amount") : QString());
}

ReportTemplate PdaTemplate(Connection& conn, const PdaPrintKind& kind, const PdaDocument& doc)
{
    QFile file(PdaTemplatePath(kind));
    // Only a missing file falls back to the default; an unreadable or invalid file throws rather
    // than printing with another layout.
    if (!file.exists())
        return DefaultPdaTemplate(conn, kind, doc);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateFormatError(tr("The template file %1 cannot be read: %2")
                                      .arg(file.fileName(), file.errorString())
                                      .toStdString());
    try {
        return ReportTemplate::fromBytes(file.readAll());
    } catch (const TemplateFormatError& e) {
        // The rethrow adds the file name to the parser's reason.
        throw TemplateFormatError(tr("The template file %1 is not usable: %2")
                                      .arg(file.fileName(), QString::fromUtf8(e.what()))
                                      .toStdString());
    }
}

ReportData PdaReportData(const PdaDocument& doc, const QString& operatorName)
{
    ReportData data;
    data.rows = &doc.detail;
    data.sets.insert(QStringLiteral("Master"), &doc.master);
    data.sets.insert(QStringLiteral("Detail2"), &doc.secondDetail);
    data.variables.insert(QStringLiteral("操作员"), operatorName);
    return data;
}

LaidOutReport LayOutPdaDocument(const ReportTemplate& tpl, const PdaDocument& doc,
                                const QString& operatorName)
{
    // The data's pointers into doc are used only within this call.
    return LayOutReport(tpl, PdaReportData(doc, operatorName));
}
