/*
 * Builds an export table from what a table view shows and writes it as .xlsx. The whole model is
 * read first, then the unhidden columns in on-screen order and the unhidden rows are taken, and
 * large tables get a cancellable progress dialog. The other two functions pick the file name and
 * give it the .xlsx ending.
 */
#include "ui/framework/gridexport.h"

#include "base/decimal.h"
#include "exchange/excelexport.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QProgressDialog>
#include <QTableView>
#include <memory>

bool ExportGridToExcel(const QTableView* grid, const QString& file)
{
    constexpr qsizetype LargeExport = 5000;
    QAbstractItemModel* model = grid->model();
    if (!model)
        return false;
    // A model read a page at a time is read whole first, so rows past the loaded page are exported
    // too.
    fetchAll(*model);
    const QHeaderView* header = grid->horizontalHeader();
    QList<int> columns;
    ExportTable table;
    // Mapping visual positions to model columns keeps the sheet in the header's on-screen order,
    // even after columns were dragged.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns << logical;
        table.headers << model->headerData(logical, Qt::Horizontal).toString();
    }
    QList<bool> numeric;
    for (int column : columns)
        numeric << model->headerData(column, Qt::Horizontal, GridRole::Numeric).toBool();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (grid->isRowHidden(row))
            continue;
        QVariantList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QVariant value = model->index(row, columns[i]).data(Qt::EditRole);
            // Exact numbers come as text from some engines; the sheet gets numbers.
            bool isNumber = false;
            // Only text in a numeric column is parsed; text that is not a number is written as it
            // stands.
            if (numeric[i] && value.typeId() == QMetaType::QString) {
                const Decimal number = Decimal::fromString(value.toString(), &isNumber);
                if (isNumber)
                    value = QVariant::fromValue(number);
            }
            values << value;
        }
        table.rows << values;
    }
    // Large exports show how far they are and can be cancelled.
    std::unique_ptr<QProgressDialog> shown;
    ExportProgress progress;
    // From 5001 rows on, a window-modal dialog shows at once; smaller exports leave progress
    // unset.
    if (table.rows.size() > LargeExport) {
        shown =
            std::make_unique<QProgressDialog>(QObject::tr("Exporting..."), QObject::tr("Cancel"), 0,
                                              int(table.rows.size()), grid->window());
        shown->setWindowModality(Qt::WindowModal);
        shown->setMinimumDuration(0);
        progress = [&shown](qsizetype written, qsizetype) {
            shown->setValue(int(written));
            // Processing events lets the dialog repaint and its Cancel button be pressed; the
            // answer turns false once it was.
            QCoreApplication::processEvents();
            return !shown->wasCanceled();
        };
    }
    QString error;
    const bool written = ExportDataSetToXls(file, true, table, &error, progress);
    // A failure without a message shows no box; the caller still gets false.
    if (!written && !error.isEmpty())
        ShowErrorBox(error);
    return written;
}

QString AskExportFileName(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, QObject::tr("Export"), QString(),
                                        QObject::tr("Excel Files (*.xlsx)"));
}

bool ExportGridToChosenFile(const QTableView* grid, const QString& file)
{
    if (file.isEmpty())
        return false;
    // The ending is matched ignoring case: "a.XLSX" is kept, "a" becomes "a.xlsx".
    return ExportGridToExcel(grid, file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
                                       ? file
                                       : file + QStringLiteral(".xlsx"));
}
