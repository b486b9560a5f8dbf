#pragma once

#include "ui/framework/rootformsupport.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTableView;
struct FilterRow;
struct FilterText;
struct ReportData;
struct ReportTemplate;
struct TemplateColumn;

// The root of the program's windows: module identity, the standard actions with
// the operator's rights on them, the user log of opening and closing, keyboard
// navigation, grid columns from the field dictionary and the print menu.
// `componentName` ("frm" + name) is the window's object name and module number.
class TfrmRoot : public QDialog, public RootFormFields
{
    Q_OBJECT
public:
    explicit TfrmRoot(const QString& componentName, QWidget* parent = nullptr);

    // The standard actions; each one's name is its right name, and its
    // "permitted" property tells whether the operator holds that right (a window
    // may enable an action for its own reasons without granting the right).
    QAction* bAdd;
    QAction* bEdit;
    QAction* bDeleteLine;
    QAction* bDeleteOrder;
    QAction* bSave;
    QAction* bCancel;
    QAction* bExport;
    QAction* bExcel;
    QAction* bRed;
    QAction* bCheck;
    QAction* bQuit;
    QAction* bQuery;
    QAction* bCopy;
    QAction* bPrint;
    QAction* bOtherA;
    QAction* bOtherB;
    QAction* bOtherC;
    QAction* bOtherD;
    QAction* bFirOrder;
    QAction* bLastOrder;
    QAction* bPreOrder;
    QAction* bNextOrder;
    QAction* bUnCheck;
    const QList<QAction*>& misAction() const { return m_actions; }
    static bool isPermitted(const QAction* action);

    QMenu* suiPrintMenu() const { return m_printMenu; }
    RootFormSupport& support() const { return *m_support; }

    virtual void initDbGrid(QTableView* grid, const QString& moduleNo);
    // The program's colour on the fixed area of every grid; run at each opening.
    virtual void ColorGrids();
    // Empties every input of the window.
    void ClearInputs();
    // Fills the print menu with the module's print templates, then "Design
    // Report..."; a module without templates first gets the window's delivered one.
    virtual void FillPrintMenu();
    virtual bool CanPrint() const { return false; }
    // What the window's templates are laid out over: its rows, its other data by
    // name and its own variables (the operator's name is added when printing);
    // none when they could not be read (shown).
    virtual std::optional<ReportData> PrintData();
    // The template the window delivers: none unless the window prints.
    virtual ReportTemplate DefaultPrintTemplate();
    // PrintData with the variables every print and design sets: "操作员", the
    // operator's name.
    std::optional<ReportData> DataToPrint();
    // Prints (or previews, by the book's setting) the stored template over the
    // window's data; false when nothing was printed (shown).
    bool PrintTemplate(const QString& reportNo);

    // Opens the template manager of a window's module; the program sets it once.
    using ReportDesigner = std::function<void(TfrmRoot& window)>;
    static void setReportDesigner(ReportDesigner designer);
    virtual void ApplyRights();
    // The window's own initialisation, run each time it opens.
    virtual void IniForm() {}

    // Stores the grid's column order and widths as the module's dictionary.
    bool SaveGridColumns(QTableView* grid, const QString& moduleNo);
    // "Set Columns" of a grid's pop-up menu: the column set-up of the module,
    // for system users only.
    void SetGridColumns(const QString& moduleNo);
    // The query-condition dialog over the fields of the window's module and
    // `rows`, which the window keeps for its lifetime so that they are offered
    // again (the dialog changes them even when cancelled). True when the dialog
    // was shown: `result` then holds the rows' condition and explanation after
    // OK, nothing after Cancel. False when the fields could not be read (shown).
    bool AskFilterCondition(QList<FilterRow>& rows, FilterText& result);

    void done(int result) override;

Q_SIGNALS:
    // A print template was chosen from the print menu of a window that can print.
    void printRequested(const QString& reportNo);

protected:
    // The window's keys, after its controls have left them: the root navigation;
    // descendants call it first and add their own keys. True when consumed.
    virtual bool FormKeyDown(QKeyEvent* event);
    // Whether the window may close now (it may ask the operator).
    virtual bool FormCloseQuery() { return true; }
    virtual void PrintMenuClick(QAction* item);
    // Whether the print menu lists a template (a window that could not deliver
    // its own before it had columns fills the menu again once it has them).
    bool HasPrintTemplates() const;

    void showEvent(QShowEvent* event) override;

private:
    QAction* addStandardAction(const char* name, const QString& text);

    RootFormSupport* m_support;
    QList<QAction*> m_actions;
    QMenu* m_printMenu;
};
