/*
 * Prints a laid-out report on the system's default printer at high resolution, one copy named
 * after the report's title, and turns both failures into a runtime_error with a translated
 * message.
 */
#include "ui/mobile/defaultpdaprinter.h"

#include "printing/reportrenderer.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

void DefaultPdaPrinter::print(const LaidOutReport& report)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw std::runtime_error(
            QCoreApplication::translate("PdaPrint",
                                        "There is no default printer; set one up in the system.")
                .toStdString());
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setCopyCount(1);
    printer.setDocName(report.title);
    // A false return from PaintReport is reported with the printer's name.
    if (!PaintReport(printer, report))
        throw std::runtime_error(
            QCoreApplication::translate("PdaPrint", "The printer %1 did not take the document.")
                .arg(target.printerName())
                .toStdString());
}
