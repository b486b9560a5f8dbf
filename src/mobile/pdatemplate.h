#pragma once

#include "printing/reportlayout.h"
#include "printing/reporttemplate.h"

class Connection;
struct PdaDocument;
struct PdaPrintKind;

// The template a kind prints with: its file (PdaTemplatePath) when there is one,
// else DefaultPdaTemplate. Throws TemplateFormatError naming the file when it
// cannot be read or is not a template of this program.
ReportTemplate PdaTemplate(Connection& conn, const PdaPrintKind& kind, const PdaDocument& doc);

// The delivered document template: the kind's title, the master statement's
// visible columns as header fields ("Master.Column"), the lines statement's
// visible columns as the table (every column of the lines when the book lists
// none), totals under the quantities and amounts.
ReportTemplate DefaultPdaTemplate(Connection& conn, const PdaPrintKind& kind,
                                  const PdaDocument& doc);

// What a kind's template is laid out over: the lines are the printed rows, the
// master row is the set "Master" and the second lines "Detail2"; the variable
// "操作员" holds `operatorName`. It points into `doc`.
ReportData PdaReportData(const PdaDocument& doc, const QString& operatorName);

// Lays the document out over PdaReportData. Throws what LayOutReport throws.
LaidOutReport LayOutPdaDocument(const ReportTemplate& tpl, const PdaDocument& doc,
                                const QString& operatorName);
