/*
 * Employee windows: the editor, the list and the chooser. The editor adds its fields in display
 * order, with the department as its category, and ticks the seller flag for a new employee. The
 * list and the chooser show the department tree beside the employees. The list also gets an
 * analysis menu of seller purchase and sales reports.
 */
#include "ui/basedata/employee.h"
#include "ui/basedata/analysismenu.h"
#include "ui/basedata/masterwindows.h"

#include "ui/basedata/partnertypes.h"
#include "ui/framework/editorbinding.h"

#include <QCheckBox>

TfrmEmployeeEdit::TfrmEmployeeEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmEmployeeEdit"), tr("Employee Edit"), EmployeeTable(),
                      parent)
{
    addText(tr("Code"), QStringLiteral("EmployeeCode"), 20);
    addText(tr("Name"), QStringLiteral("EmployeeName"), 50);
    // The department picker opens a TfrmDepartMent parented to this editor, and DepartmentNo is
    // marked as the record's category.
    addPicker(tr("Department"), QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentName"),
              [this] { return PickCategory(new TfrmDepartMent(this)); });
    setCategoryPicker(QStringLiteral("DepartmentNo"));
    // Sex and education are chosen from fixed text lists, so the record stores the chosen text.
    addTextChoice(tr("Sex"), QStringLiteral("Sex"), {tr("Male"), tr("Fmale")});
    addNumber(tr("Age"), QStringLiteral("Age"));
    addTextChoice(tr("Education"), QStringLiteral("Diploma"),
                  {tr("Primary"), tr("Junior High"), tr("Secondary"), tr("Senior middle"),
                   tr("College"), tr("Undergraduate course"), tr("master's degree"), tr("PhD")});
    addDate(tr("BirthDay"), QStringLiteral("BirthDay"));
    addDate(tr("Employ date"), QStringLiteral("JoinDate"));
    addText(tr("Tel"), QStringLiteral("Telephoe"), 50);
    addText(tr("Fax"), QStringLiteral("Fax"), 50);
    addText(tr("ID Card"), QStringLiteral("IdCard"), 30);
    addText(tr("Email"), QStringLiteral("Email"), 50);
    addText(tr("MobilePhone"), QStringLiteral("MobilePhone"), 50);
    addText(tr("Position"), QStringLiteral("Duty"), 50);
    addNumber(tr("Base pay"), QStringLiteral("Wage"));
    addNumber(tr("Royalty rate(%)"), QStringLiteral("TSRate"));
    addFlag(tr("Seller"), QStringLiteral("CountermanFlag"));
    addFlag(tr("Not Used"), QStringLiteral("StopFlag"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

void TfrmEmployeeEdit::fillNewDefaults()
{
    // A new employee starts with CountermanFlag set to 1.
    setEditorValue(editorOf(QStringLiteral("CountermanFlag")), 1);
}

TfrmEmployeeInfo::TfrmEmployeeInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmEmployeeInfo"), parent)
{
    // The list is given no code or name column, unlike the chooser below, which names EmployeeCode
    // and EmployeeName.
    SetUpMasterList(
        *this,
        {tr("Employee"), QStringLiteral("SQLEmployee"), QStringLiteral("JBEmployee"), {}, {}},
        new TfrmEmployeeEdit);
    setTypeTable(DepartmentTable(), tr("Department"), true);
    // The first caption keeps its trailing blank when its window class is looked up.
    SetUpAnalysisMenu(
        *this, {QStringLiteral("Seller purchase summary "), QStringLiteral("Seller purchase list"),
                QStringLiteral("Seller sales summary"), QStringLiteral("Seller sales list")});
}

TfrmSelectEmployee::TfrmSelectEmployee(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectEmployee"), parent)
{
    SetUpMasterSelect(*this,
                      {tr("Choose employee"), QStringLiteral("SQLSelectEmployee"),
                       QStringLiteral("JBEmployee"), QStringLiteral("EmployeeCode"),
                       QStringLiteral("EmployeeName")},
                      QStringLiteral("frmEmployeeInfo"));
    setTypeTable(DepartmentTable(), tr("Department"), true);
}
