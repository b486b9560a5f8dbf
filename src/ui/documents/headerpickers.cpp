#include "ui/documents/headerpickers.h"

#include "ui/basedata/partnertypes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

HeaderPicker SupplierPicker()
{
    return {1,
            LookupKind::Supplier,
            QStringLiteral("SupplierCode"),
            QStringLiteral("SupplierNo"),
            QStringLiteral("SupplierName"),
            {QStringLiteral("SupplierCode"), QStringLiteral("Address"),
             QStringLiteral("SendAddress"), QStringLiteral("TelePhone"), QStringLiteral("LinkMan"),
             QStringLiteral("NeedRecive")},
            {}};
}

HeaderPicker ClientPicker()
{
    return {2,
            LookupKind::Client,
            QStringLiteral("ClientCode"),
            QStringLiteral("ClientNo"),
            QStringLiteral("ClientName"),
            {QStringLiteral("ClientCode"), QStringLiteral("Address"), QStringLiteral("SendAddress"),
             QStringLiteral("TelePhone"), QStringLiteral("LinkMan"), QStringLiteral("NeedRecive")},
            {}};
}

HeaderPicker StorePicker()
{
    return {3,
            LookupKind::Store,
            QStringLiteral("StoreCode"),
            QStringLiteral("StoreNo"),
            QStringLiteral("StoreName"),
            {QStringLiteral("StoreCode")},
            {}};
}

HeaderPicker AccountPicker()
{
    return {4,
            LookupKind::PaymentAccount,
            QStringLiteral("AccSubjectCode"),
            QStringLiteral("RePayType"),
            QStringLiteral("RePayName"),
            {},
            {{QStringLiteral("RePayType"), QStringLiteral("AccSubjectNo")},
             {QStringLiteral("RePayName"), QStringLiteral("AccSubjectName")}}};
}

HeaderPicker DepartmentPicker()
{
    return {5,
            LookupKind::Employee,
            {},
            QStringLiteral("DepartmentNo"),
            QStringLiteral("DepartmentName"),
            {},
            {}};
}

HeaderPicker SalesmanPicker()
{
    return {6,
            LookupKind::Counterman,
            QStringLiteral("EmployeeCode"),
            QStringLiteral("EmployeeNo"),
            QStringLiteral("EmployeeName"),
            {},
            {}};
}

QWidget* AddPickerBox(HeaderFields* fields, QLineEdit* edit, const HeaderPicker& picker,
                      QWidget* parent)
{
    QToolButton* button = fields->addPicker(edit, picker);
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(button);
    if (picker.tag == DepartmentPicker().tag)
        fields->setDirectPick(picker.tag, [parent](const QString&) -> std::optional<QVariantMap> {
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

void LayOutHeaderCells(QGridLayout* grid, int firstRow,
                       const QList<std::pair<QString, QWidget*>>& cells, QWidget* parent)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const int row = firstRow + int(i / 3);
        const int column = int(i % 3) * 2;
        if (!cells[i].first.isEmpty())
            grid->addWidget(new QLabel(cells[i].first, parent), row, column);
        grid->addWidget(cells[i].second, row, column + 1);
    }
}

QLineEdit* NamedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QStringList PurchaseLineFooter()
{
    return {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("BuyAmount"),
            QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
}
