#pragma once

#include "common/categorytree.h"
#include "ui/framework/roottypebase.h"
#include "ui/framework/roottypetree.h"

// The category tables of partners and staff, the category windows over them
// and the tree settings the list and selection windows show them with.

CategoryTable ClientTypeTable();
CategoryTable SupplierTypeTable();
CategoryTable DepartmentTable();
CategoryTable ExpenseTypeTable();

class TfrmClientTpye : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmClientTpye(QWidget* parent = nullptr);
};

class TfrmSupplierType : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmSupplierType(QWidget* parent = nullptr);
};

class TfrmDepartMent : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmDepartMent(QWidget* parent = nullptr);

protected:
    // F2 shows or hides the main window's design menu.
    bool FormKeyDown(QKeyEvent* event) override;
};

class TfrmExpenseType : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmExpenseType(QWidget* parent = nullptr);
};
