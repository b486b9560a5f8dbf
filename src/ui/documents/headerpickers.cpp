/*
 * Defines the picker descriptions that document headers share and binds one to an edit. Each
 * factory returns a HeaderPicker with a fixed tag. HeaderFields::pick finds pickers by that tag,
 * so only the first of two pickers with equal tags in one window is ever run. StorePickerAs takes
 * its tag from the caller so that two warehouse pickers can sit in one header.
 */
#include "ui/documents/headerpickers.h"

#include "ui/basedata/partnertypes.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

HeaderPicker SupplierPicker()
{
    // Copied columns reach the master only where the master row has them.
    return {.tag = 1,
            .kind = LookupKind::Supplier,
            .codeField = QStringLiteral("SupplierCode"),
            .keyField = QStringLiteral("SupplierNo"),
            .nameField = QStringLiteral("SupplierName"),
            .copied = {QStringLiteral("SupplierCode"), QStringLiteral("Address"),
                       QStringLiteral("SendAddress"), QStringLiteral("TelePhone"),
                       QStringLiteral("LinkMan"), QStringLiteral("NeedRecive")}};
}

HeaderPicker ClientPicker()
{
    return {.tag = 2,
            .kind = LookupKind::Client,
            .codeField = QStringLiteral("ClientCode"),
            .keyField = QStringLiteral("ClientNo"),
            .nameField = QStringLiteral("ClientName"),
            .copied = {QStringLiteral("ClientCode"), QStringLiteral("Address"),
                       QStringLiteral("SendAddress"), QStringLiteral("TelePhone"),
                       QStringLiteral("LinkMan"), QStringLiteral("NeedRecive")}};
}

HeaderPicker StorePicker()
{
    return {.tag = 3,
            .kind = LookupKind::Store,
            .codeField = QStringLiteral("StoreCode"),
            .keyField = QStringLiteral("StoreNo"),
            .nameField = QStringLiteral("StoreName"),
            .copied = {QStringLiteral("StoreCode")}};
}

HeaderPicker StorePickerAs(int tag, const QString& keyField, const QString& nameField)
{
    // The picked record's StoreNo and StoreName are written to the caller's columns through
    // `renamed`. The edit shows whatever lands in nameField.
    return {.tag = tag,
            .kind = LookupKind::Store,
            .codeField = QStringLiteral("StoreCode"),
            .keyField = keyField,
            .nameField = nameField,
            .renamed = {{keyField, QStringLiteral("StoreNo")},
                        {nameField, QStringLiteral("StoreName")}}};
}

HeaderPicker AccountPicker()
{
    return {.tag = 4,
            .kind = LookupKind::PaymentAccount,
            .codeField = QStringLiteral("AccSubjectCode"),
            .keyField = QStringLiteral("RePayType"),
            .nameField = QStringLiteral("RePayName"),
            .renamed = {{QStringLiteral("RePayType"), QStringLiteral("AccSubjectNo")},
                        {QStringLiteral("RePayName"), QStringLiteral("AccSubjectName")}}};
}

HeaderPicker DepartmentPicker()
{
    // No codeField is set. AddPickerBox gives this tag a direct chooser, so the Employee lookup
    // kind is not used for it.
    return {.tag = 5,
            .kind = LookupKind::Employee,
            .keyField = QStringLiteral("DepartmentNo"),
            .nameField = QStringLiteral("DepartmentName")};
}

HeaderPicker SalesmanPicker()
{
    return {.tag = 6,
            .kind = LookupKind::Counterman,
            .codeField = QStringLiteral("EmployeeCode"),
            .keyField = QStringLiteral("EmployeeNo"),
            .nameField = QStringLiteral("EmployeeName")};
}

QWidget* AddPickerBox(HeaderFields* fields, QLineEdit* edit, const HeaderPicker& picker,
                      QWidget* parent)
{
    // addPicker makes the button, and here it is put right of the edit with no margins or spacing.
    QToolButton* button = fields->addPicker(edit, picker);
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(button);
    // The test compares tags only, so any picker carrying tag 5 gets the department chooser.
    if (picker.tag == DepartmentPicker().tag)
        fields->setDirectPick(picker.tag, [parent](const QString&) -> std::optional<QVariantMap> {
            // The department window runs modally and ignores the typed text. An empty returned
            // number gives nullopt, which clears the department key and name.
            TfrmDepartMent chooser(parent);
            chooser.setPickMode(true);
            chooser.exec();
            if (chooser.strReturnTypeNo.isEmpty())
                return std::nullopt;
            return QVariantMap{{QStringLiteral("DepartmentNo"), chooser.strReturnTypeNo},
                               {QStringLiteral("DepartmentName"), chooser.strReturnTypeName}};
        });
    return box;
}

QStringList TradeLineFooter(const QString& baseAmount)
{
    // GoodsCode only marks the column of the total caption; GridFooter sums the other four.
    return {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), baseAmount,
            QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
}
