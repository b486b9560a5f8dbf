#include "basedata/partners.h"

#include "ui/framework/context.h"
#include "base/decimal.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <optional>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Partners", text);
}

const char* const DuplicateCode = "saving data has failed. The same code exists!";

const QStringList ClientTotals{QStringLiteral("AdvanceAmount"), QStringLiteral("SaleAmount"),
                               QStringLiteral("SaleCount"), QStringLiteral("SplusAmount")};
const QStringList SupplierTotals{QStringLiteral("AdvanceAmount"), QStringLiteral("BuyAmount"),
                                 QStringLiteral("BuyCount"), QStringLiteral("SplusAmount")};

qsizetype indexOf(const ColumnValues& values, const QString& field)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant valueOf(const ColumnValues& values, const QString& field)
{
    const qsizetype i = indexOf(values, field);
    return i < 0 ? QVariant() : values[i].second;
}

void setValue(ColumnValues& values, const QString& field, const QVariant& value)
{
    const qsizetype i = indexOf(values, field);
    if (i < 0)
        values.append({field, value});
    else
        values[i].second = value;
}

// Takes the column out of the values; nothing when it was not given.
std::optional<QVariant> takeValue(ColumnValues& values, const QString& field)
{
    const qsizetype i = indexOf(values, field);
    if (i < 0)
        return std::nullopt;
    return values.takeAt(i).second;
}

// Null, or text of nothing but blanks; numbers and amounts are never blank.
bool isBlank(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return value.isNull();
}

SaveResult failure(const QString& message, const QString& field = {})
{
    return {false, {}, message, field};
}

std::optional<SaveResult> firstMissing(const MasterTable& table, const ColumnValues& values,
                                       bool isNew)
{
    for (const RequiredField& required : table.required) {
        // A new record's empty code is filled in on saving.
        const bool filledLater = isNew && required.field == table.codeField && table.codeWidth > 0;
        if (!filledLater && isBlank(valueOf(values, required.field)))
            return failure(required.message, required.field);
    }
    if (!table.flagField.isEmpty() && valueOf(values, table.flagField).toInt() == 1)
        for (const RequiredField& required : table.flaggedFields)
            if (isBlank(valueOf(values, required.field)))
                return failure(required.message, required.field);
    return std::nullopt;
}

void normalise(const MasterTable& table, ColumnValues& values, bool isNew)
{
    for (const QString& field : table.nullWhenEmpty)
        if (indexOf(values, field) >= 0 && isBlank(valueOf(values, field)))
            setValue(values, field, QVariant());
    if (indexOf(values, QStringLiteral("StopFlag")) >= 0 &&
        valueOf(values, QStringLiteral("StopFlag")).isNull())
        setValue(values, QStringLiteral("StopFlag"), 0);
    const QVariant flag = valueOf(values, table.flagField);
    if (!table.flagField.isEmpty() && !flag.isNull() && flag.toInt() == 0)
        for (const RequiredField& dependent : table.flaggedFields)
            setValue(values, dependent.field, QVariant());
    for (const QString& field : table.documentTotals)
        takeValue(values, field);
    if (!table.runningField.isEmpty())
        takeValue(values, table.runningField);
    if (!isNew)
        return;
    for (const QString& field : table.defaultsOfNew)
        if (isBlank(valueOf(values, field)))
            setValue(values, field, 1);
}

Decimal amountOf(const QVariant& value)
{
    return isBlank(value) ? Decimal() : Decimal::fromVariant(value);
}

QString insertNew(Connection& conn, const MasterTable& table, ColumnValues values)
{
    if (!table.codeField.isEmpty() && table.codeWidth > 0 &&
        isBlank(valueOf(values, table.codeField)))
        setValue(values, table.codeField,
                 NextNumericCode(conn, table.codeField, table.table, table.codeWidth));
    if (!table.runningField.isEmpty())
        setValue(values, table.runningField,
                 amountOf(valueOf(values, table.openingField)).toVariant());
    if (table.table == ClientTable().table)
        setValue(values, QStringLiteral("OperatorRight"),
                 QStringLiteral("P%1P").arg(ctx().strUserNo));
    return InsertRecord(conn, {table.table, table.keyField}, values, [&](Connection& c) {
        return NewTableSerialNo(c, table.table, table.keyField, 6);
    });
}

void updateExisting(Connection& conn, const MasterTable& table, const QString& keyValue,
                    ColumnValues values)
{
    const std::optional<QVariant> opening =
        table.openingField.isEmpty() ? std::nullopt : takeValue(values, table.openingField);
    UpdateRecord(conn, {table.table, table.keyField}, keyValue, values);
    if (!opening)
        return;
    // The difference is taken against the stored opening balance in the
    // statement itself, so balances moved meanwhile by documents stay.
    const QVariant amount = amountOf(*opening).toVariant();
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + (? - COALESCE(%3, 0)), %3 = ? "
                             "WHERE %4 = ?")
                  .arg(table.table, table.runningField, table.openingField, table.keyField),
              {amount, amount, keyValue});
}

} // namespace

const MasterTable& ClientTable()
{
    static const MasterTable table{
        QStringLiteral("JBClient"),
        QStringLiteral("frmClientInfo"),
        QStringLiteral("ClientNo"),
        QStringLiteral("ClientCode"),
        4,
        {{QStringLiteral("ClientName"), tr("The name of client can not be empty")},
         {QStringLiteral("ClientCode"), tr("The code of client can not be empty")}},
        {QStringLiteral("TypeNo"), QStringLiteral("EmployeeNo"), QStringLiteral("ClientLevelNo")},
        {},
        QStringLiteral("PreAmount"),
        QStringLiteral("NeedRecive"),
        ClientTotals,
        tr(DuplicateCode)};
    return table;
}

const MasterTable& SupplierTable()
{
    static const MasterTable table{
        QStringLiteral("JBSupplier"),
        QStringLiteral("frmSupplierInfo"),
        QStringLiteral("SupplierNo"),
        QStringLiteral("SupplierCode"),
        4,
        {{QStringLiteral("SupplierName"), tr("The name of supplier can not be empty")},
         {QStringLiteral("SupplierCode"), tr("The code of supplier can not be empty")}},
        {QStringLiteral("SupplierTypeNo"), QStringLiteral("EmployeeNo")},
        {},
        QStringLiteral("PreAmount"),
        QStringLiteral("NeedPay"),
        SupplierTotals,
        tr(DuplicateCode)};
    return table;
}

const MasterTable& EmployeeTable()
{
    static const MasterTable table{
        QStringLiteral("JBEmployee"),
        QStringLiteral("frmEmployeeInfo"),
        QStringLiteral("EmployeeNo"),
        QStringLiteral("EmployeeCode"),
        3,
        {{QStringLiteral("EmployeeName"), tr("The name of employee can not be empty!")},
         {QStringLiteral("EmployeeCode"), tr("The code of employee can not be empty!")}},
        {QStringLiteral("DepartmentNo"), QStringLiteral("ShopNo"), QStringLiteral("ShopTemNo")},
        {QStringLiteral("CountermanFlag")},
        {},
        {},
        {},
        tr("saving data has failed. The same code exists"),
        QStringLiteral("QTEmployeeFlag"),
        {{QStringLiteral("ShopNo"), tr("The shop of Shopping guide can not be empty")},
         {QStringLiteral("ShopTemNo"), tr("The shelf  can not be empty")}}};
    return table;
}

const MasterTable& StoreTable()
{
    static const MasterTable table{
        QStringLiteral("JBStore"),
        QStringLiteral("frmStoreInfo"),
        QStringLiteral("StoreNo"),
        QStringLiteral("StoreCode"),
        3,
        {{QStringLiteral("StoreCode"), tr("The code can not be  is empty!")},
         {QStringLiteral("StoreName"), tr("The name can not be  is empty!")}},
        {QStringLiteral("EmployeeNo")},
        {},
        {},
        {},
        {},
        tr(DuplicateCode)};
    return table;
}

const MasterTable& ExpenseTable()
{
    static const MasterTable table{
        QStringLiteral("JBExpense"),
        QStringLiteral("frmExpenseInfo"),
        QStringLiteral("ExpenseNo"),
        QStringLiteral("ExpenseCode"),
        0,
        {{QStringLiteral("ExpenseCode"), tr("The code can not be empty!")},
         {QStringLiteral("ExpenseName"), tr("The name can not be empty!")},
         {QStringLiteral("TypeNo"), tr("The type can not be empty!")}},
        {},
        {},
        {},
        {},
        {},
        tr(DuplicateCode)};
    return table;
}

const MasterTable& SettlementAccountTable()
{
    static const MasterTable table{
        QStringLiteral("JBAccountDetail"),
        QStringLiteral("frmRePayTypeInfo"),
        QStringLiteral("AccSubjectNo"),
        QStringLiteral("AccSubjectCode"),
        0,
        {{QStringLiteral("AccSubjectCode"), tr("The code of account can not be empty!")},
         {QStringLiteral("AccSubjectName"), tr("The name of account can not be empty!")},
         {QStringLiteral("TypeNo"), tr("The Type of account can not be empty!")}},
        {},
        {},
        QStringLiteral("BeginAmount"),
        QStringLiteral("Amount"),
        {},
        tr(DuplicateCode)};
    return table;
}

const MasterTable& ClientLevelTable()
{
    static const MasterTable table{
        QStringLiteral("JBClientLevel"),
        QStringLiteral("frmClientLevelInfo"),
        QStringLiteral("ClientLevelNo"),
        QStringLiteral("LevelCode"),
        0,
        {{QStringLiteral("LevelCode"), tr("The level code can not be empty!")},
         {QStringLiteral("LevelName"), tr("The level name can not be empty!")}},
        {},
        {},
        {},
        {},
        {},
        tr(DuplicateCode)};
    return table;
}

const MasterTable& InOutTypeTable()
{
    static const MasterTable table{QStringLiteral("JBSTInOutType"),
                                   QStringLiteral("frmInOutTypeInFo"),
                                   QStringLiteral("STInOutTypeNo"),
                                   QStringLiteral("Name"),
                                   0,
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   tr(DuplicateCode)};
    return table;
}

SaveResult SaveMasterRecord(Connection& conn, const MasterTable& table, const QString& keyValue,
                            ColumnValues values)
{
    const bool isNew = keyValue.isEmpty();
    if (!CurrentOperatorMay(conn, table.rightsModule,
                            isNew ? QStringLiteral("bAdd") : QStringLiteral("bEdit")))
        return failure(NotAuthorizedMessage());
    if (std::optional<SaveResult> missing = firstMissing(table, values, isNew))
        return *missing;
    if (isNew && ctx().strOrgDptNo.isEmpty())
        return failure(tr("请在本单位信息中设置机构标志"));
    normalise(table, values, isNew);
    try {
        Transaction t(conn);
        QString key = keyValue;
        if (isNew)
            key = insertNew(conn, table, values);
        else
            updateExisting(conn, table, keyValue, values);
        t.commit();
        return {true, key, {}, {}};
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::UniqueViolation)
            return failure(table.duplicateMessage, table.codeField);
        if (e.kind() == DbError::Kind::StateChanged)
            return failure(tr("The record no longer exists; it was deleted by another user."));
        return failure(tr("saving data has failed. ") + e.message());
    } catch (const std::exception& e) {
        return failure(tr("saving data has failed. ") + QString::fromUtf8(e.what()));
    }
}

SaveResult SaveInOutType(Connection& conn, int typeNo, const QString& name, int inOutFlag)
{
    if (!CurrentOperatorMay(conn, InOutTypeTable().rightsModule,
                            typeNo == 0 ? QStringLiteral("bAdd") : QStringLiteral("bEdit")))
        return failure(NotAuthorizedMessage());
    if (name.trimmed().isEmpty())
        return failure(tr("The name can not be empty!"), QStringLiteral("Name"));
    if (inOutFlag != 0 && inOutFlag != 1)
        return failure(tr("Please choose In-and-Out Warehouse Type !"),
                       QStringLiteral("InOutFlag"));
    try {
        Transaction t(conn);
        if (typeNo == 0) {
            typeNo = int(MaxIntInTable(conn, QStringLiteral("JBSTInOutType"),
                                       QStringLiteral("STInOutTypeNo"))) +
                     1;
            conn.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag, "
                                     "SysFlag) VALUES (?, ?, ?, 0)"),
                      {typeNo, name.trimmed(), inOutFlag});
        } else if (conn.execAffected(QStringLiteral("UPDATE JBSTInOutType SET Name = ?, "
                                                    "InOutFlag = ? WHERE STInOutTypeNo = ?"),
                                     {name.trimmed(), inOutFlag, typeNo}) == 0) {
            return failure(tr("The record no longer exists; it was deleted by another user."));
        }
        t.commit();
        return {true, QString::number(typeNo), {}, {}};
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::UniqueViolation)
            return failure(tr(DuplicateCode), QStringLiteral("Name"));
        return failure(tr("saving data has failed. ") + e.message());
    }
}
