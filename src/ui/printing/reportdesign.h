#pragma once

#include "printing/reportlayout.h"
#include "printing/templatestore.h"

#include <QDialog>
#include <optional>

class QTableWidget;

// The print templates of one module ("Design"): added (always as a new row,
// from a chosen template or a blank one), designed, renamed, deleted, exported
// to and imported from ".orp" files. Delivered templates are neither renamed
// nor deleted. The window's data is what the designer offers as fields and
// previews with.
class TfrmReportDesign : public QDialog
{
    Q_OBJECT
public:
    TfrmReportDesign(const QString& strPrintModule, ReportData data, QWidget* parent = nullptr);

    const QString strPrintModule;
    QTableWidget* grdReport;
    QAction* bAdd;
    QAction* bModify;
    QAction* bRename;
    QAction* bDelete;
    QAction* bExport;
    QAction* bImport;
    QAction* bExit;

    // Lists the module's templates again, choosing the numbered one (else the
    // row that was chosen).
    void Refresh(const QString& reportNo = {});
    std::optional<StoredTemplate> CurrentTemplate() const;
    void AddReport();
    void ModifyReport();
    void RenameReport();
    void DeleteReport();
    // Writes the chosen template to the file (".orp" added when missing); true
    // when written, which "Export succeed!" tells.
    bool ExportTo(const QString& path);
    // Adds the template in the file to the module; a name the module has already
    // is taken under a free one if the operator agrees. True when imported.
    bool ImportFrom(const QString& path);

private:
    void design(const StoredTemplate& row, const ReportTemplate& tpl);

    ReportData m_data;
    QList<StoredTemplate> m_templates;
};

// Lets "Design Report..." of every window open the template manager of its
// module over the window's data.
void registerReportDesigner();
