#pragma once

#include "printing/reportlayout.h"

class QPainter;
class QPagedPaintDevice;

// Draws one laid-out page on a painter whose device has the page's size; the
// objects' millimetres become the device's pixels at its resolution.
void PaintReportPage(QPainter& painter, const LaidOutPage& page);

// Draws pages first..last (1-based, inclusive; 0 = to the end) of the report on
// a printer or a PDF writer, a device page for each; false when the device
// could not be painted on.
bool PaintReport(QPagedPaintDevice& device, const LaidOutReport& report, int first = 1,
                 int last = 0);

// Writes the report as a PDF file; throws std::runtime_error naming the file
// when it cannot be written.
void WriteReportPdf(const LaidOutReport& report, const QString& path);
