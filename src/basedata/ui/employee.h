#pragma once

#include "basedata/ui/partneredit.h"
#include "framework/ui/rootbaseinfo.h"
#include "framework/ui/rootselect.h"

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
