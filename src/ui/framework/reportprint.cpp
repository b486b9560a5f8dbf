/*
 * Turns a template and data into a laid-out report, then either opens the preview window or prints
 * straight to the system's default printer.
 */
#include "ui/framework/reportprint.h"

#include "printing/reportrenderer.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/reportpreview.h"

#include <QPrinter>
#include <QPrinterInfo>

bool PrintReport(QWidget* parent, const ReportTemplate& tpl, const ReportData& data, bool preview)
{
    LaidOutReport report;
    // A failed layout returns false before any window or printer is touched.
    if (!Attempt([&] { report = LayOutReport(tpl, data); }))
        return false;
    if (preview) {
        TfrmReportPreview window(std::move(report), parent);
        // The preview runs modally, and the answer is true whatever happens inside it.
        window.exec();
        return true;
    }
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        ShowErrorBox(QObject::tr("No printer is available. Set up a printer, or turn on the "
                                 "preview before printing to save the report as PDF."));
        return false;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    if (!PaintReport(printer, report)) {
        ShowErrorBox(
            QObject::tr("The report could not be printed on %1.").arg(printerInfo.printerName()));
        return false;
    }
    return true;
}
