#pragma once

#include "printing/reporttemplate.h"

#include <QList>
#include <QString>

class Connection;

// The print templates of the account book (XTReport), one row per template of a
// module. Delivered templates (IsDefault) can be neither renamed nor deleted.
struct StoredTemplate {
    QString reportNo;
    QString reportName;
    QString moduleNo;
    bool isDefault = false;
};

// The module's templates in template-number order.
QList<StoredTemplate> ListTemplates(Connection& conn, const QString& moduleNo);

// The template of the row; throws TemplateFormatError when there is no such row
// or its contents are not a template of this program.
ReportTemplate LoadTemplate(Connection& conn, const QString& reportNo);

// Stores `tpl` under `name` as the module's delivered template when the module
// has no template yet, so that every window prints from its first start.
// Returns whether it added the row.
bool EnsureDefaultTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                           const ReportTemplate& tpl);

// Appends a template row and returns its number: one more than the greatest,
// taken under a lock so that two clients never take the same.
QString InsertTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                       const ReportTemplate& tpl, bool isDefault = false);
