/*
 * Shows a laid-out report in a print preview dialog that keeps its own copy of the report. The
 * preview widget repaints the report onto m_printer through PaintReport whenever it asks. The
 * toolbar drives zoom and page moves, printing goes through a separate printer set up in the print
 * dialog, and saving writes a PDF through WriteReportPdf.
 */
#include "ui/framework/reportpreview.h"

#include "printing/reportrenderer.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"

#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TfrmReportPreview::TfrmReportPreview(LaidOutReport report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_pageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(m_report.title.isEmpty() ? tr("Preview") : m_report.title);
    // Full page puts the origin at the paper's corner instead of the printable area, the same
    // setting the print path uses.
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("pvwReport"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintReport(*printer, m_report); });
    // The label is refreshed whenever the preview changes, showing for example " 2 / 5 ".
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
            &TfrmReportPreview::showPageNumber);

    auto* bar = new QToolBar(this);
    bar->addAction(tr("Zoom in"), m_preview, [this] { m_preview->zoomIn(); });
    bar->addAction(tr("Zoom out"), m_preview, [this] { m_preview->zoomOut(); });
    bar->addAction(tr("Page width"), m_preview, &QPrintPreviewWidget::fitToWidth);
    bar->addAction(tr("Whole page"), m_preview, &QPrintPreviewWidget::fitInView);
    bar->addSeparator();
    bar->addAction(tr("First"), m_preview, [this] { m_preview->setCurrentPage(1); });
    bar->addAction(tr("Previous"), m_preview,
                   [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    bar->addWidget(m_pageLabel);
    bar->addAction(tr("Next"), m_preview,
                   [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    bar->addAction(tr("Last"), m_preview,
                   [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    bar->addSeparator();
    bar->addAction(tr("Print"), this, &TfrmReportPreview::printOnChosenPrinter)
        ->setObjectName(QStringLiteral("actPrint"));
    bar->addAction(tr("Save PDF"), this, &TfrmReportPreview::askAndSavePdf)
        ->setObjectName(QStringLiteral("actSavePdf"));
    bar->addAction(tr("Exit"), this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    resize(900, 700);
}

// Defined here, where QPrinter is complete, so the unique_ptr can delete it.
TfrmReportPreview::~TfrmReportPreview() = default;

void TfrmReportPreview::showPageNumber()
{
    m_pageLabel->setText(tr(" %1 / %2 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void TfrmReportPreview::printOnChosenPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // Both the suggested range and the allowed range run from 1 to the report's page count.
    printer.setFromTo(1, int(m_report.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, int(m_report.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's from and to pages are passed only when a page range was chosen; otherwise 1 and
    // 0 go to PaintReport.
    const bool range = printer.printRange() == QPrinter::PageRange;
    if (!PaintReport(printer, m_report, range ? printer.fromPage() : 1,
                     range ? printer.toPage() : 0))
        ShowErrorBox(tr("The report could not be printed on %1.").arg(printer.printerName()));
}

void TfrmReportPreview::askAndSavePdf()
{
    // The report title is offered as the file name.
    QString path =
        QFileDialog::getSaveFileName(this, tr("Save PDF"), m_report.title, tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // "Sales" becomes "Sales.pdf", while "a.PDF" is kept.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // SavePdf's answer is not used here.
    SavePdf(path);
}

bool TfrmReportPreview::SavePdf(const QString& path)
{
    // The result is Attempt's answer for writing the PDF.
    return Attempt([&] { WriteReportPdf(m_report, path); });
}
