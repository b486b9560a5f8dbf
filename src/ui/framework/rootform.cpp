/*
 * Implements the root window: it builds the standard actions and hands identity, rights, logging
 * and key navigation to a RootFormSupport child. Each show colours the grids and runs the
 * support's opening sequence, which applies rights before IniForm. done asks FormCloseQuery unless
 * viewing was denied, then logs the close. The print menu lists the module's stored templates, and
 * each item prints its template over DataToPrint.
 */
#include "ui/framework/rootform.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/failures.h"
#include "ui/framework/tdmfm.h"

#include "common/conditionfields.h"
#include "common/gridcolumns.h"
#include "common/modulesql.h"
#include "common/rights.h"
#include "printing/reportlayout.h"
#include "printing/templatestore.h"
#include "sql/dberror.h"
#include "ui/framework/context.h"
#include "ui/framework/filterconditiondialog.h"
#include "ui/framework/forminputs.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/messages.h"
#include "ui/framework/reportprint.h"
#include "ui/framework/setcolumns.h"

#include <QAction>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>

TfrmRoot::TfrmRoot(const QString& componentName, QWidget* parent)
    : QDialog(parent), m_support(new RootFormSupport(this, *this, componentName)),
      m_printMenu(new QMenu(this))
{
    // Every action starts enabled and permitted. ApplyRights later narrows only those whose object
    // name is a standard right action, so these names double as right names.
    bAdd = addStandardAction("bAdd", tr("Add"));
    bEdit = addStandardAction("bEdit", tr("Edit"));
    bDeleteLine = addStandardAction("bDeleteLine", tr("Delete line"));
    bDeleteOrder = addStandardAction("bDeleteOrder", tr("Delete"));
    bSave = addStandardAction("bSave", tr("Save"));
    bCancel = addStandardAction("bCancel", tr("Cancel"));
    bExport = addStandardAction("bExport", tr("Export"));
    bExcel = addStandardAction("bExcel", tr("Excel"));
    bRed = addStandardAction("bRed", tr("Red flush"));
    bCheck = addStandardAction("bCheck", tr("Audit"));
    bQuit = addStandardAction("bQuit", tr("Exit"));
    bQuery = addStandardAction("bQuery", tr("Query"));
    bCopy = addStandardAction("bCopy", tr("Copy"));
    bPrint = addStandardAction("bPrint", tr("Print"));
    bOtherA = addStandardAction("bOtherA", QString());
    bOtherB = addStandardAction("bOtherB", QString());
    bOtherC = addStandardAction("bOtherC", QString());
    bOtherD = addStandardAction("bOtherD", QString());
    bFirOrder = addStandardAction("bFirOrder", tr("第一单"));
    bLastOrder = addStandardAction("bLastOrder", tr("最后单"));
    bPreOrder = addStandardAction("bPreOrder", tr("上一单"));
    bNextOrder = addStandardAction("bNextOrder", tr("下一单"));
    bUnCheck = addStandardAction("bUnCheck", tr("反审核"));
    m_printMenu->setObjectName(QStringLiteral("suiPrintMenu"));
    // Replaces the support's default handler, so key presses the support catches go through the
    // virtual FormKeyDown and overrides see them.
    m_support->setKeyHandler([this](QKeyEvent* e) { return FormKeyDown(e); });
}

QAction* TfrmRoot::addStandardAction(const char* name, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setProperty("permitted", true);
    m_actions << action;
    return action;
}

bool TfrmRoot::isPermitted(const QAction* action)
{
    return action->property("permitted").toBool();
}

void TfrmRoot::initDbGrid(QTableView* grid, const QString& moduleNo)
{
    Attempt([&] { ApplyGridColumns(grid, ReadGridColumns(mainConnection(), moduleNo)); });
}

bool TfrmRoot::SaveGridColumns(QTableView* grid, const QString& moduleNo)
{
    try {
        ::SaveGridColumns(mainConnection(), mainSession().user.strUserNo, moduleNo,
                          ShownGridColumns(grid));
        return true;
    } catch (const Refusal& refusal) {
        // A refusal for non-administrators gets a hint rather than an error box. Every other
        // refusal, and any database error, is shown as an error, and false is returned.
        if (refusal.code() == Refused::OnlySystemAdministrator)
            ShowHintBox(refusal.message());
        else
            ShowErrorBox(refusal.message());
    } catch (const DbError&) {
        ShowErrorBox(tr("Failed while saving-getting the database!"));
    }
    return false;
}

void TfrmRoot::SetGridColumns(const QString& moduleNo)
{
    if (moduleNo.isEmpty())
        return;
    // The right is checked before the dialog is built, so a non-system operator sees only the
    // refusal.
    if (!IsSystemOperator(mainConnection(), mainSession().user.strUserNo)) {
        ShowHintBox(RefusalText(Refused::OnlySystemAdministrator));
        return;
    }
    TfrmSetColumns dialog(this);
    dialog.strIniDataNo = moduleNo;
    dialog.exec();
    if (dialog.blnSave == 1)
        ShowHintBox(tr("The Columns has saved,the columns will be changed when openning this "
                       "window again!"));
}

bool TfrmRoot::AskFilterCondition(QList<FilterRow>& rows, FilterText& result)
{
    // Cleared first, so a failed field read or a cancelled dialog leaves no earlier condition in
    // result.
    result = {};
    QList<ConditionField> fields;
    if (!Attempt([&] { fields = ConditionFields(mainConnection(), strModuleNo); }))
        return false;
    TfrmFilterCondition dialog(fields, rows, this);
    dialog.exec();
    if (dialog.blnIsOK)
        result = {dialog.strFilterString, dialog.strFilterExplain};
    return true;
}

namespace
{

// A function-local static holds the one designer shared by every window. Until setReportDesigner
// runs it is empty, and the Designer item then only refills the menu.
TfrmRoot::ReportDesigner& reportDesigner()
{
    static TfrmRoot::ReportDesigner designer;
    return designer;
}

const QString DesignerItem = QStringLiteral("Designer");

} // namespace

void TfrmRoot::setReportDesigner(ReportDesigner designer)
{
    reportDesigner() = std::move(designer);
}

std::optional<ReportData> TfrmRoot::PrintData()
{
    return {};
}

ReportTemplate TfrmRoot::DefaultPrintTemplate()
{
    return {};
}

void TfrmRoot::FillPrintMenu()
{
    // Cleared first, so refilling after the designer returns does not duplicate items.
    m_printMenu->clear();
    QList<StoredTemplate> templates;
    Attempt([&] {
        templates = ListTemplates(mainConnection(), strModuleNo);
        if (!templates.isEmpty())
            return; // the usual case: a read, no write transaction
        // Only a module with no stored templates gets the window's delivered one. A template
        // without bands means the window delivers none, so nothing is written.
        const ReportTemplate delivered = DefaultPrintTemplate();
        if (delivered.bands.isEmpty())
            return;
        EnsureDefaultTemplate(mainConnection(), strModuleNo, tr("Default"), delivered);
        templates = ListTemplates(mainConnection(), strModuleNo);
    });
    auto addItem = [this](const QString& caption, const QString& name, const QString& number) {
        QAction* item = m_printMenu->addAction(caption);
        item->setObjectName(name);
        item->setData(number);
        connect(item, &QAction::triggered, this, [this, item] { PrintMenuClick(item); });
    };
    for (const StoredTemplate& t : templates)
        addItem(t.reportName, QStringLiteral("Pm") + t.reportNo, t.reportNo);
    m_printMenu->addSeparator();
    addItem(tr("Design Report..."), DesignerItem, {});
}

void TfrmRoot::PrintMenuClick(QAction* item)
{
    if (item->objectName() == DesignerItem) {
        if (reportDesigner())
            reportDesigner()(*this);
        // Refilled after designing, so the menu matches the templates as they are stored now.
        FillPrintMenu();
        return;
    }
    // CanPrint is false unless a window overrides it; template items then do nothing at all.
    if (!CanPrint())
        return;
    const QString number = item->objectName().mid(2); // "Pm" + the template's number
    // Emitted before printing, whether or not PrintTemplate later fails.
    Q_EMIT printRequested(number);
    PrintTemplate(number);
}

std::optional<ReportData> TfrmRoot::DataToPrint()
{
    std::optional<ReportData> data = PrintData();
    if (data)
        data->variables.insert(QStringLiteral("操作员"), mainSession().user.strUserName);
    return data;
}

bool TfrmRoot::HasPrintTemplates() const
{
    const QList<QAction*> items = m_printMenu->actions();
    return std::any_of(items.begin(), items.end(),
                       [](const QAction* a) { return a->objectName().startsWith(u"Pm"); });
}

bool TfrmRoot::PrintTemplate(const QString& reportNo)
{
    ReportTemplate tpl;
    if (!Attempt([&] { tpl = LoadTemplate(mainConnection(), reportNo); }))
        return false;
    const std::optional<ReportData> data = DataToPrint();
    // Without data, PrintReport is never called and the result is false. The book's preview flag
    // chooses between preview and print.
    return data && PrintReport(this, tpl, *data, mainSession().book.blnPrintPreview);
}

void TfrmRoot::ApplyRights()
{
    m_support->applyRights(m_actions);
}

bool TfrmRoot::FormKeyDown(QKeyEvent* event)
{
    return m_support->navigateKey(event);
}

void TfrmRoot::ColorGrids()
{
    ::ColorGrids(this);
}

void TfrmRoot::ClearInputs()
{
    ::ClearInputs(this);
}

void TfrmRoot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // ColorGrids runs on every show event, while the support guards the opening sequence so that
    // it runs once per opening.
    ColorGrids();
    m_support->formShow([this] { ApplyRights(); }, [this] { IniForm(); });
}

void TfrmRoot::done(int result)
{
    // A window denied at opening closes without asking.
    if (!OpNoViewRight && !FormCloseQuery())
        return;
    // The close is logged only after QDialog::done runs; a refused FormCloseQuery returns above
    // and skips both.
    QDialog::done(result);
    m_support->formClose();
}
