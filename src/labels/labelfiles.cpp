/*
 * Writes the label list out for label software, either as three GBK text files with one line per
 * label or as an .xlsx workbook of the rows ExcelLabelRows yields. The text files are built fully
 * in memory first. A refused list or an unencodable line therefore throws before any file is
 * touched, and ReplaceFiles then swaps all three in.
 */
#include "labels/labelfiles.h"

#include "exchange/excelexport.h"
#include "labels/ansitext.h"
#include "labels/labellist.h"
#include "labels/labelrefusal.h"

#include <QCoreApplication>
#include <QDir>
#include <array>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Labels", text);
}

} // namespace

int WriteLabelTextFiles(const QString& folder, const RecordSet& list)
{
    // Checks every row up front, so a bad quantity or price refuses the whole list instead of
    // stopping midway.
    CheckLabelList(list);
    const std::array<QString, 3> fields{QStringLiteral("GoodsCode"), QStringLiteral("SRefPrice"),
                                        QStringLiteral("BarCode")};
    const std::array<QString, 3> names{QStringLiteral("Style.txt"), QStringLiteral("Price.txt"),
                                       QStringLiteral("BarCode.txt")};
    std::array<AnsiLines, 3> files;
    int labels = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        const int count = LabelCount(list, row);
        labels += count;
        for (size_t f = 0; f < fields.size(); ++f) {
            // Index 1 is Price.txt. Its sale price goes through LabelPrice, so a blank price is
            // written as the parsed 0, not as blank text.
            const QString text = f == 1 ? LabelPrice(list, row, fields[f]).toString()
                                        : list.value(row, fields[f]).toString();
            // A row with Num 3 puts its text on three consecutive lines of each file.
            for (int n = 0; n < count; ++n)
                if (!files[f].append(text))
                    throw LabelRefusal(
                        LabelRefusal::Reason::Encoding,
                        tr("Row %1: \"%2\" holds characters that %3 can not hold (GBK).")
                            .arg(row + 1)
                            .arg(text, names[f]));
        }
    }
    const QDir dir(folder);
    QList<FileContent> contents;
    for (size_t f = 0; f < fields.size(); ++f)
        contents << FileContent{dir.filePath(names[f]), files[f].bytes()};
    ReplaceFiles(contents);
    return labels;
}

QString ExcelLabelFileName(const QString& chosen)
{
    const QString suffix = QStringLiteral(".xlsx");
    // "labels.XLSX" is kept as it is; "labels" becomes "labels.xlsx".
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}

void WriteExcelLabelFile(const QString& path, const RecordSet& excelRows)
{
    ExportTable table;
    table.headers = excelRows.fields();
    for (int row = 0; row < excelRows.rowCount(); ++row) {
        QVariantList values;
        for (int c = 0; c < table.headers.size(); ++c)
            values << excelRows.valueAt(row, c);
        table.rows << values;
    }
    QString error;
    if (!ExportDataSetToXls(path, true, table, &error))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, error).toStdString());
}
