#pragma once

#include "ui/documents/headerfields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QLineEdit;
class QWidget;

// The header pickers the document windows share, by their tags: supplier (1),
// client (2), warehouse (3), settlement account (4), department (5), salesman (6).
HeaderPicker SupplierPicker();
HeaderPicker ClientPicker();
HeaderPicker StorePicker();
// A warehouse picked into other master columns (an allocation's out- and
// in-warehouse), under its own tag.
HeaderPicker StorePickerAs(int tag, const QString& keyField, const QString& nameField);
HeaderPicker AccountPicker();
HeaderPicker DepartmentPicker();
HeaderPicker SalesmanPicker();

// Binds the picker to the edit and returns the edit with its "..." button side
// by side. A department is picked in the department tree (no code lookup).
QWidget* AddPickerBox(HeaderFields* fields, QLineEdit* edit, const HeaderPicker& picker,
                      QWidget* parent);

// The footer of goods lines: "Total", quantity, the amount before tax (BuyAmount
// or SaleAmount), tax, amount.
QStringList TradeLineFooter(const QString& baseAmount);
