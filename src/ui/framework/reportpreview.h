#pragma once

#include "printing/reportlayout.h"

#include <QDialog>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The preview of a laid-out report: zoom, pages, print on a chosen printer and
// save as PDF.
class TfrmReportPreview : public QDialog
{
    Q_OBJECT
public:
    TfrmReportPreview(LaidOutReport report, QWidget* parent = nullptr);
    ~TfrmReportPreview() override;

    QPrintPreviewWidget* preview() const { return m_preview; }
    const LaidOutReport& report() const { return m_report; }
    // Writes the report to the file; shows what failed. True when written.
    bool SavePdf(const QString& path);

private:
    void printOnChosenPrinter();
    void askAndSavePdf();
    void showPageNumber();

    LaidOutReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview;
    QLabel* m_pageLabel;
};
