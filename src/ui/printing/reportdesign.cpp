/*
 * Runs the template manager of one print module: a toolbar of actions over a single-selection
 * table whose rows mirror `m_templates` in order. Each action reads the chosen row through
 * CurrentTemplate and calls the template store over the main connection. A store call that throws
 * is shown and the action stops. On success the action calls Refresh, which lists the templates
 * again with the affected one chosen. Refusals about delivered templates get hint boxes with their
 * own captions. registerReportDesigner hooks the manager into the root windows.
 */
#include "ui/printing/reportdesign.h"

#include "base/refusal.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootform.h"
#include "ui/framework/tdmfm.h"
#include "ui/printing/reportdesigner.h"
#include "ui/printing/templatedialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// The refusals of delivered templates keep the captions they have always had.
void showFailure(const std::exception& failure)
{
    // Only these two refusal codes get a hint box with a fixed caption. Every other failure, other
    // refusals included, goes to ShowFailure.
    const auto* refusal = dynamic_cast<const Refusal*>(&failure);
    if (refusal && refusal->code() == Refused::SystemTemplateNoRename)
        Messages::show({Messages::Kind::Hint, QStringLiteral("提示"), refusal->message()});
    else if (refusal && refusal->code() == Refused::SystemTemplateNoDelete)
        Messages::show({Messages::Kind::Hint, QStringLiteral("Hint"), refusal->message()});
    else
        ShowFailure(failure);
}

// Turns any std::exception into a shown message and false, so callers chain it with && and stop at
// the first failure.
bool attempt(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
}

// Used by both the export and the import file dialog.
const QString FileFilter = QStringLiteral("Print report(*.orp)");

// What a template started without a model holds: its title over the page and
// the bands most reports need, empty.
ReportTemplate blankTemplate(const QString& title)
{
    // Only the title band gets an object: a bold 14-point heading 10 mm high, centred in a 190 mm
    // box. Its band is 12 mm high, so 2 mm stay free below the heading.
    ReportTemplate tpl;
    tpl.title = title;
    ReportObject heading;
    heading.rect = QRectF(0, 0, 190, 10);
    heading.text = title;
    heading.font.pointSize = 14;
    heading.font.bold = true;
    heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    tpl.bands = {ReportBand{BandKind::Title, 12, {}, false, {heading}},
                 ReportBand{BandKind::PageHeader, 8, {}, false, {}},
                 ReportBand{BandKind::Detail, 6, {}, false, {}},
                 ReportBand{BandKind::PageFooter, 8, {}, false, {}}};
    return tpl;
}

} // namespace

TfrmReportDesign::TfrmReportDesign(const QString& strPrintModule, ReportData data, QWidget* parent)
    : QDialog(parent), strPrintModule(strPrintModule), m_data(std::move(data))
{
    setObjectName(QStringLiteral("frmReportDesign"));
    setWindowTitle(tr("Design"));
    // Makes a named QAction wired to a member slot. Export and import need a file dialog first, so
    // they are built by hand below.
    auto action = [this](const QString& text, const char* name, void (TfrmReportDesign::*slot)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    bAdd = action(tr("Add"), "bAdd", &TfrmReportDesign::AddReport);
    bModify = action(tr("Modify"), "bModify", &TfrmReportDesign::ModifyReport);
    bRename = action(tr("Rename"), "bRename", &TfrmReportDesign::RenameReport);
    bDelete = action(tr("Delete"), "bDelete", &TfrmReportDesign::DeleteReport);
    bExport = new QAction(tr("Export"), this);
    bExport->setObjectName(QStringLiteral("bExport"));
    // The save dialog starts at a path built from the template's name. An empty path means it was
    // cancelled.
    connect(bExport, &QAction::triggered, this, [this] {
        const std::optional<StoredTemplate> row = CurrentTemplate();
        if (!row)
            return;
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Export"), TemplateFilePath(row->reportName), FileFilter);
        if (!path.isEmpty())
            ExportTo(path);
    });
    bImport = new QAction(tr("Import"), this);
    bImport->setObjectName(QStringLiteral("bImport"));
    connect(bImport, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Import"), QString(), FileFilter);
        if (!path.isEmpty())
            ImportFrom(path);
    });
    bExit = new QAction(tr("Exit"), this);
    bExit->setObjectName(QStringLiteral("bExit"));
    connect(bExit, &QAction::triggered, this, &QDialog::reject);

    auto* tools = new QToolBar;
    tools->addActions({bAdd, bModify, bRename, bDelete, bExport, bImport, bExit});
    grdReport = new QTableWidget(0, 2);
    grdReport->setHorizontalHeaderLabels({tr("Name"), tr("System default")});
    // Whole rows, one at a time, read-only: the table only mirrors m_templates, and every change
    // goes through the actions.
    grdReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReport->setSelectionMode(QAbstractItemView::SingleSelection);
    grdReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReport->verticalHeader()->hide();
    grdReport->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The connection drops the row and column arguments, since ModifyReport takes none.
    connect(grdReport, &QTableWidget::cellDoubleClicked, this, &TfrmReportDesign::ModifyReport);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(grdReport);
    resize(480, 360);
    // Fills the table and chooses row 0, because no row is current yet.
    Refresh();
}

void TfrmReportDesign::Refresh(const QString& reportNo)
{
    // The current number is read before the table is cleared, since clearing loses the current
    // row.
    const std::optional<StoredTemplate> current = CurrentTemplate();
    const QString chosen = !reportNo.isEmpty() ? reportNo : current ? current->reportNo : QString();
    m_templates.clear();
    // m_templates was cleared first, so a failed listing leaves both the list and the table empty,
    // with nothing chosen.
    Attempt([&] { m_templates = ListTemplates(mainConnection(), strPrintModule); });
    grdReport->setRowCount(0);
    int chosenRow = 0;
    for (const StoredTemplate& t : m_templates) {
        const int row = grdReport->rowCount();
        grdReport->insertRow(row);
        grdReport->setItem(row, 0, new QTableWidgetItem(t.reportName));
        grdReport->setItem(row, 1, new QTableWidgetItem(t.isDefault ? tr("Yes") : tr("No")));
        // An unknown number leaves row 0 chosen. This happens after a delete, when the old current
        // number is gone.
        if (t.reportNo == chosen)
            chosenRow = row;
    }
    if (!m_templates.isEmpty())
        grdReport->selectRow(chosenRow);
}

std::optional<StoredTemplate> TfrmReportDesign::CurrentTemplate() const
{
    // The table row is used as an index into m_templates. That holds because Refresh inserts the
    // rows in list order and the table is not sorted. No row (-1) gives nullopt.
    const int row = grdReport->currentRow();
    if (row < 0 || row >= m_templates.size())
        return std::nullopt;
    return m_templates[row];
}

void TfrmReportDesign::design(const StoredTemplate& row, const ReportTemplate& tpl)
{
    // Modal. Once it closes, the list is read again with this template chosen, whether or not it
    // was saved.
    TfrmReportDesigner designer(row, tpl, m_data, this);
    designer.exec();
    Refresh(row.reportNo);
}

void TfrmReportDesign::AddReport()
{
    TfrmRepNameInPut input(this);
    if (input.exec() != QDialog::Accepted)
        return;
    // The model dialog's result is not checked: a model left without a number gives the blank
    // template titled with the new name.
    TfrmReptModel model(strPrintModule, this);
    model.exec();
    ReportTemplate tpl = blankTemplate(input.strReptName());
    // The template is loaded before the row is added, so a failed load adds nothing.
    if (!model.strReptNo.isEmpty() &&
        !attempt([&] { tpl = LoadTemplate(mainConnection(), model.strReptNo); }))
        return;
    StoredTemplate row;
    if (!attempt(
            [&] { row = AddTemplate(mainConnection(), strPrintModule, input.strReptName(), tpl); }))
        return;
    // The new row is chosen before the designer opens on it.
    Refresh(row.reportNo);
    design(row, tpl);
}

void TfrmReportDesign::ModifyReport()
{
    const std::optional<StoredTemplate> row = CurrentTemplate();
    // Rows with an empty name are passed over.
    if (!row || row->reportName.isEmpty())
        return;
    ReportTemplate tpl;
    if (attempt([&] { tpl = LoadTemplate(mainConnection(), row->reportNo); }))
        design(*row, tpl);
}

void TfrmReportDesign::RenameReport()
{
    const std::optional<StoredTemplate> row = CurrentTemplate();
    if (!row)
        return;
    // Delivered templates are refused before the name dialog opens, and the refusal is shown
    // through the same path as store refusals.
    if (row->isDefault) {
        showFailure(Refusal(Refused::SystemTemplateNoRename));
        return;
    }
    TfrmUpdateRptName input(this);
    input.edtName->setText(row->reportName);
    // Refresh runs only when the dialog is accepted and the store renames the template; the same
    // number is chosen again.
    if (input.exec() == QDialog::Accepted &&
        attempt([&] { RenameTemplate(mainConnection(), row->reportNo, input.strNewName()); }))
        Refresh(row->reportNo);
}

void TfrmReportDesign::DeleteReport()
{
    const std::optional<StoredTemplate> row = CurrentTemplate();
    if (!row)
        return;
    if (row->isDefault) {
        showFailure(Refusal(Refused::SystemTemplateNoDelete));
        return;
    }
    // After a delete, Refresh gets no number and the old current row is no longer found, so row 0
    // is chosen.
    if (AskYesNo(tr("Are you sure to delete this model? "), QStringLiteral("Hint")) &&
        attempt([&] { DeleteTemplate(mainConnection(), row->reportNo); }))
        Refresh();
}

bool TfrmReportDesign::ExportTo(const QString& path)
{
    const std::optional<StoredTemplate> row = CurrentTemplate();
    // The file written is TemplateFilePath(path). The success hint shows only once the store has
    // returned.
    if (!row ||
        !attempt([&] { ExportTemplate(mainConnection(), row->reportNo, TemplateFilePath(path)); }))
        return false;
    ShowHintBox(tr("Export succeed!"));
    return true;
}

bool TfrmReportDesign::ImportFrom(const QString& path)
{
    StoredTemplate imported;
    // The first attempt refuses a taken name. The Refusal handler comes before the std::exception
    // one, so the name clash is caught before the general case.
    try {
        imported = ImportTemplate(mainConnection(), strPrintModule, path, NameClash::Refuse);
    } catch (const Refusal& refusal) {
        if (refusal.code() != Refused::TemplateNameTaken) {
            showFailure(refusal);
            return false;
        }
        // The refusal's first argument is the clashing name, used in the question.
        const QString name = refusal.args().value(0);
        // A yes repeats the import with FreeName. A no, or a failure of the second attempt,
        // returns false without refreshing.
        if (!AskYesNo(tr("This window already has a print template named \"%1\". Import the file "
                         "under the next free name, such as \"%1 (2)\"?")
                          .arg(name)) ||
            !attempt([&] {
                imported =
                    ImportTemplate(mainConnection(), strPrintModule, path, NameClash::FreeName);
            }))
            return false;
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
    Refresh(imported.reportNo);
    return true;
}

void registerReportDesigner()
{
    // Each call builds a modal manager over the window's module and its data. A window with no
    // data to print gives an empty ReportData.
    TfrmRoot::setReportDesigner([](TfrmRoot& window) {
        TfrmReportDesign design(window.strModuleNo, window.DataToPrint().value_or(ReportData{}),
                                &window);
        design.exec();
    });
}
