#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

// "Employee Edit": an employee with department, personal data and whether he
// may be chosen as a seller (ticked for a new employee).
class TfrmEmployeeEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmEmployeeEdit(QWidget* parent = nullptr);

protected:
    void fillNewDefaults() override;
};

// "Employee": the employees by department.
class TfrmEmployeeInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmEmployeeInfo(QWidget* parent = nullptr);
};

// "Choose employee".
class TfrmSelectEmployee : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectEmployee(QWidget* parent = nullptr);
};
