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

// The longest template name the book keeps.
inline constexpr int TemplateNameLength = 100;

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

// The operator's new template: always a row of its own in the module, under the
// trimmed name. Refuses an empty name (NameEmpty), a longer one than the book
// keeps (TemplateNameTooLong) and one the module has already (TemplateNameTaken,
// compared without regard to case).
StoredTemplate AddTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                           const ReportTemplate& tpl);

// What the designer saves: the template, its name and module into the row's
// own number, in one statement. Refuses (TemplateGone) when the row was deleted
// meanwhile.
void SaveTemplate(Connection& conn, const StoredTemplate& row, const ReportTemplate& tpl);

// Refused for a delivered template (SystemTemplateNoRename, SystemTemplateNoDelete),
// for a row deleted meanwhile (TemplateGone), and for a new name as AddTemplate
// refuses it; the row stays as it was.
void RenameTemplate(Connection& conn, const QString& reportNo, const QString& newName);
void DeleteTemplate(Connection& conn, const QString& reportNo);

// The name a template file gives its template: the file name without its folder
// and without the suffix ".orp" in any case.
QString TemplateNameOfFile(const QString& path);
// The path as a template file is written: with the suffix ".orp" unless it has it.
QString TemplateFilePath(const QString& path);

// What an import does with a name the module has already.
enum class NameClash {
    Refuse,   // TemplateNameTaken
    FreeName, // the first of "Name (2)", "Name (3)" ... the module does not have
};

// Adds the template in the file to the module under the file's name. Throws
// TemplateFormatError, storing nothing, for a file that holds no template of this
// program (such as those of the former report program), and std::runtime_error
// for a file that cannot be read.
StoredTemplate ImportTemplate(Connection& conn, const QString& moduleNo, const QString& path,
                              NameClash clash);

// Writes the row's template to the file; throws std::runtime_error naming the
// file when it cannot be written whole (an existing file then stays as it was),
// TemplateFormatError when the row holds no template of this program.
void ExportTemplate(Connection& conn, const QString& reportNo, const QString& path);

// Writes the template to a file of its own, its folder made when missing; throws
// std::runtime_error naming the file when it cannot be written whole.
void WriteTemplateFile(const QString& path, const ReportTemplate& tpl);
