#pragma once

#include <QString>

class QWidget;
struct ReportData;
struct ReportTemplate;

// Lays the template out over the data and shows it in the preview window, or
// prints it at once on the default printer (all pages, one copy). Anything that
// goes wrong — a template naming an unknown column, no printer — is shown, and
// the answer is false: nothing was printed.
bool PrintReport(QWidget* parent, const ReportTemplate& tpl, const ReportData& data, bool preview);
