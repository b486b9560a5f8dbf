#include "basedata/goods.h"

#include "base/refusal.h"
#include "book/schema/tables.h"
#include "book/session.h"
#include "book/textwidths.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <stdexcept>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Goods", text);
}

const QString Goods = QStringLiteral("JBGoods");
const QString GoodsNoField = QStringLiteral("GoodsNo");

// A save or delete the user has to correct; thrown inside the transaction so
// that it rolls back, and turned into the outcome's message.
struct GoodsRefusal {
    QString message;
    QString field;
};

GoodsOutcome failed(const QString& message, const QString& field = {})
{
    GoodsOutcome out;
    out.message = message;
    out.field = field;
    return out;
}

GoodsOutcome refused(Refused::Code code)
{
    GoodsOutcome out = failed(RefusalText(code));
    out.refusal = code;
    return out;
}

// Written by stock, purchase and sales processing, never by the edit dialog.
bool isMaintainedElsewhere(const QString& column)
{
    static const QStringList columns{GoodsNoField,
                                     QStringLiteral("CostPrice"),
                                     QStringLiteral("LastBuyPrice"),
                                     QStringLiteral("LastBuyDate"),
                                     QStringLiteral("FinishSaleQty"),
                                     QStringLiteral("DownLogNo"),
                                     QStringLiteral("SysFlag")};
    return columns.contains(column, Qt::CaseInsensitive);
}

QString goodsLabel(Connection& conn, const QString& goodsNo)
{
    SqlRows q = conn.exec(
        QStringLiteral("SELECT GoodsCode, GoodsName FROM JBGoods WHERE GoodsNo = ?"), {goodsNo});
    if (!q.next())
        return goodsNo;
    return q.value(0).toString() + u' ' + q.value(1).toString();
}

// The goods as it will be after the save: stored values overlaid with the given ones.
class GoodsValues
{
public:
    GoodsValues(Connection& conn, const GoodsSave& save) : m_given(save.values)
    {
        if (save.goodsNo.isEmpty())
            return;
        SqlRows q =
            conn.exec(QStringLiteral("SELECT * FROM JBGoods WHERE GoodsNo = ?"), {save.goodsNo});
        if (!q.next())
            throw GoodsRefusal{tr("The goods no longer exists."), {}};
        m_stored = q.record();
    }

    QVariant value(const QString& column) const
    {
        for (const auto& [name, value] : m_given)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return value;
        const int index = m_stored.indexOf(column);
        return index >= 0 ? m_stored.value(index) : QVariant();
    }
    QString text(const QString& column) const { return value(column).toString().trimmed(); }
    bool given(const QString& column) const
    {
        for (const auto& cv : m_given)
            if (cv.first.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

private:
    ColumnValues m_given;
    QSqlRecord m_stored;
};

bool filled(const QVariant& value)
{
    return !value.isNull() && !value.toString().trimmed().isEmpty();
}

void checkUnits(const GoodsValues& goods)
{
    const bool smallUnit = filled(goods.value(QStringLiteral("SmallUnit")));
    const bool bigUnit = filled(goods.value(QStringLiteral("BigUnit")));
    const QVariant smallQty = goods.value(QStringLiteral("SmallUnitQty"));
    const QVariant bigQty = goods.value(QStringLiteral("BigUnitQty"));
    if ((smallUnit || bigUnit) && !filled(goods.value(QStringLiteral("BaseUnit"))))
        throw GoodsRefusal{
            tr("Please input the basic unit when the small unit or packing  unit is not "
               "empty!"),
            QStringLiteral("SmallUnit")};
    if (smallUnit != filled(smallQty))
        throw GoodsRefusal{tr("The unit related data can not be empty!"),
                           QStringLiteral("SmallUnit")};
    if (bigUnit != filled(bigQty))
        throw GoodsRefusal{tr("The unit related data can not be empty!"),
                           QStringLiteral("BigUnit")};
    const QList<std::pair<QVariant, const char*>> quantities{{smallQty, "SmallUnitQty"},
                                                             {bigQty, "BigUnitQty"}};
    for (const auto& [quantity, column] : quantities) {
        bool ok = true;
        if (filled(quantity) && !(Decimal::fromVariant(quantity, &ok) > Decimal(0) && ok))
            throw GoodsRefusal{tr("The quantity of a unit must be a number greater than 0!"),
                               QLatin1String(column)};
    }
}

void checkRequiredTexts(const GoodsValues& goods, bool isNew)
{
    if ((isNew || goods.given(QStringLiteral("GoodsName"))) &&
        goods.text(QStringLiteral("GoodsName")).isEmpty())
        throw GoodsRefusal{tr("The name of the goods can not be empty!"),
                           QStringLiteral("GoodsName")};
}

// The given values as they are written: texts trimmed, empty references null,
// empty flags 0.
ColumnValues normalized(const ColumnValues& values)
{
    static const QStringList trimmed{QStringLiteral("GoodsCode"), QStringLiteral("GoodsName")};
    static const QStringList nullWhenEmpty{QStringLiteral("GoodsTypeNo"), QStringLiteral("BrandNo"),
                                           QStringLiteral("BarCode")};
    static const QStringList flags{QStringLiteral("StopFlag"), QStringLiteral("NewFlag"),
                                   QStringLiteral("DiscountFlag"), QStringLiteral("StoreFlag"),
                                   QStringLiteral("CombineFlag")};
    ColumnValues out;
    for (auto [column, value] : values) {
        if (isMaintainedElsewhere(column))
            throw std::invalid_argument(
                QString(column + QStringLiteral(" is not written by the goods edit"))
                    .toStdString());
        if (trimmed.contains(column, Qt::CaseInsensitive))
            value = value.toString().trimmed();
        if (column.compare(QStringLiteral("BarCode"), Qt::CaseInsensitive) == 0)
            value = NormalizedBarCode(value.toString());
        if (nullWhenEmpty.contains(column, Qt::CaseInsensitive) && !filled(value))
            value = QVariant();
        if (flags.contains(column, Qt::CaseInsensitive) && value.isNull())
            value = 0;
        out.append({column, value});
    }
    return out;
}

void setValue(ColumnValues& values, const QString& column, const QVariant& value)
{
    for (auto& cv : values)
        if (cv.first.compare(column, Qt::CaseInsensitive) == 0) {
            cv.second = value;
            return;
        }
    values.append({column, value});
}

QString barCodeTakenMessage(Connection& conn, const QString& barCode)
{
    const QVariant holder = conn.scalar(
        QStringLiteral("SELECT GoodsNo FROM JBGoodsBarCode WHERE BarCode = ?"), {barCode});
    QString message = tr("The same bar code  exists,Please check the bar code!");
    if (!holder.isNull())
        message += u'\n' + tr("The bar code %1 belongs to the goods %2.")
                               .arg(barCode, goodsLabel(conn, holder.toString()));
    return message;
}

// The barcode table's key makes a barcode unique over all goods. Writing in a
// savepoint keeps the transaction usable to name the goods that holds it, also
// when that goods was saved by another client a moment ago.
void claimBarCode(Connection& conn, const QString& goodsNo, const QString& barCode, int unitType,
                  bool main)
{
    CheckTextWidth(QStringLiteral("JBGoodsBarCode"), QStringLiteral("BarCode"), barCode);
    try {
        Transaction savepoint(conn);
        conn.exec(QStringLiteral("INSERT INTO JBGoodsBarCode (BarCode, GoodsNo, UnitType, "
                                 "MainFlag) VALUES (?, ?, ?, ?)"),
                  {barCode, goodsNo, unitType, main ? 1 : 0});
        savepoint.commit();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::UniqueViolation)
            throw;
        throw GoodsRefusal{barCodeTakenMessage(conn, barCode), QStringLiteral("BarCode")};
    }
}

void writeMainBarCode(Connection& conn, const QString& goodsNo, const QVariant& barCode)
{
    conn.exec(QStringLiteral("DELETE FROM JBGoodsBarCode WHERE GoodsNo = ? AND MainFlag = 1"),
              {goodsNo});
    if (filled(barCode))
        claimBarCode(conn, goodsNo, barCode.toString(), 0, true);
}

// Assembly graph edges (goods -> its components), leaving out `goodsNo`'s own.
QHash<QString, QStringList> otherAssemblies(Connection& conn, const QString& goodsNo)
{
    // Two clients adding opposite edges at once must not both pass the check.
    if (conn.engine() == Engine::Postgres)
        conn.exec(QStringLiteral(
            "SELECT 1 FROM (SELECT pg_advisory_xact_lock(hashtext('jbgoodscombine'))) l"));
    QHash<QString, QStringList> edges;
    SqlRows q =
        conn.exec(QStringLiteral("SELECT GoodsNo, CGoodsNo FROM JBGoodsCombine WHERE GoodsNo <> ?"),
                  {goodsNo});
    while (q.next())
        edges[q.value(0).toString()] << q.value(1).toString();
    return edges;
}

bool reaches(const QHash<QString, QStringList>& edges, const QString& from, const QString& target)
{
    QSet<QString> seen;
    QStringList pending{from};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        if (current == target)
            return true;
        if (seen.contains(current))
            continue;
        seen.insert(current);
        pending += edges.value(current);
    }
    return false;
}

void checkComponents(Connection& conn, const QString& goodsNo,
                     const QList<GoodsComponent>& components)
{
    QSet<QString> listed;
    for (const GoodsComponent& c : components) {
        if (c.goodsNo == goodsNo)
            throw GoodsRefusal{tr("A goods can not be a component of itself!"), {}};
        if (listed.contains(c.goodsNo))
            throw GoodsRefusal{tr("Goods : ") + goodsLabel(conn, c.goodsNo) + tr(" exist!"), {}};
        listed.insert(c.goodsNo);
        if (c.quantity <= Decimal(0) || c.loseRate < Decimal(0))
            throw GoodsRefusal{tr("Goods : %1: the quantity must be greater than 0 and the wastage "
                                  "rate not negative!")
                                   .arg(goodsLabel(conn, c.goodsNo)),
                               {}};
    }
    const QHash<QString, QStringList> edges = otherAssemblies(conn, goodsNo);
    for (const GoodsComponent& c : components)
        if (reaches(edges, c.goodsNo, goodsNo))
            throw GoodsRefusal{tr("Goods : %1 is assembled from this goods, so it can not be a "
                                  "component of it!")
                                   .arg(goodsLabel(conn, c.goodsNo)),
                               {}};
}

void writeComponents(Connection& conn, const QString& goodsNo, bool assembled,
                     const std::optional<QList<GoodsComponent>>& components)
{
    if (assembled && !components)
        return;
    conn.exec(QStringLiteral("DELETE FROM JBGoodsCombine WHERE GoodsNo = ?"), {goodsNo});
    if (!assembled)
        return;
    checkComponents(conn, goodsNo, *components);
    for (const GoodsComponent& c : *components)
        conn.exec(QStringLiteral("INSERT INTO JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, "
                                 "LoseRate) VALUES (?, ?, ?, ?)"),
                  {goodsNo, c.goodsNo, c.quantity.toVariant(), c.loseRate.toVariant()});
}

GoodsOutcome saveInTransaction(Session& s, const GoodsSave& save)
{
    Connection& conn = s.conn;
    const bool isNew = save.goodsNo.isEmpty();
    if (isNew && s.book.strOrgDptNo.isEmpty())
        throw GoodsRefusal{RefusalText(Refused::NoOrganisation), {}};
    const GoodsValues current(conn, save);
    checkRequiredTexts(current, isNew);
    checkUnits(current);

    ColumnValues values = normalized(save.values);
    GoodsOutcome out;
    out.goodsCode = current.text(QStringLiteral("GoodsCode"));
    if ((isNew || current.given(QStringLiteral("GoodsCode"))) && out.goodsCode.isEmpty()) {
        out.goodsCode = NextNumericCode(conn, QStringLiteral("GoodsCode"), Goods, 5);
        setValue(values, QStringLiteral("GoodsCode"), out.goodsCode);
    }
    const RecordTarget target{Goods, GoodsNoField};
    if (isNew) {
        out.goodsNo = InsertRecord(conn, target, values, [&s](Connection&) {
            return NewTableSerialNo(s, Goods, GoodsNoField, 6);
        });
    } else {
        out.goodsNo = save.goodsNo;
        UpdateRecord(conn, target, out.goodsNo, values);
    }
    if (current.given(QStringLiteral("BarCode")))
        writeMainBarCode(conn, out.goodsNo,
                         NormalizedBarCode(current.value(QStringLiteral("BarCode")).toString()));
    writeComponents(conn, out.goodsNo, current.value(QStringLiteral("CombineFlag")).toInt() == 1,
                    save.components);
    out.ok = true;
    return out;
}

// A database refusal in the words of what went wrong.
GoodsOutcome failedSave(const DbError& e)
{
    switch (e.kind()) {
    case DbError::Kind::UniqueViolation:
        return failed(tr("saving data has failed. The same code exists!"),
                      QStringLiteral("GoodsCode"));
    case DbError::Kind::ForeignKeyViolation:
        return failed(tr("Saving data has failed: the chosen category, brand or component goods "
                         "no longer exists."));
    case DbError::Kind::StateChanged:
        return failed(tr("Saving data has failed: the goods was deleted by someone else."));
    default:
        return failed(tr("Saving data has failed: %1").arg(e.message()));
    }
}

template <typename Work> GoodsOutcome runRefusable(Connection& conn, Work work)
{
    GoodsOutcome out;
    try {
        inTransaction(conn, [&] { out = work(); });
    } catch (const GoodsRefusal& r) {
        return failed(r.message, r.field);
    }
    return out;
}

// Why a goods can not go: what still refers to it once its own rows are gone.
QString usageReason(Connection& conn, const QString& goodsNo)
{
    QStringList kits;
    SqlRows q = conn.exec(QStringLiteral("SELECT GoodsNo FROM JBGoodsCombine WHERE CGoodsNo = ?"),
                            {goodsNo});
    while (q.next())
        kits << goodsLabel(conn, q.value(0).toString());
    if (!kits.isEmpty())
        return tr("It is a component of %1.").arg(kits.join(QStringLiteral(", ")));
    if (conn.hasRows(QStringLiteral("SELECT 1 FROM CKCurrStore WHERE GoodsNo = ? AND "
                                    "COALESCE(Quantity, 0) <> 0"),
                     {goodsNo}))
        return tr("It still has stock.");
    QStringList tables;
    for (const TableDef& t : businessTables())
        for (const ForeignKeyDef& fk : t.foreignKeys)
            if (fk.refTable == Goods && t.name != u"CKCurrStore" &&
                conn.hasRows(
                    QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(t.name, fk.columns.first()),
                    {goodsNo}))
                tables << t.name;
    return tables.isEmpty()
               ? QString()
               : tr("Documents refer to it (%1).").arg(tables.join(QStringLiteral(", ")));
}

} // namespace

QString NormalizedBarCode(const QString& barCode)
{
    return barCode.trimmed();
}

namespace
{

// The goods window's rights hold for whoever writes goods, window or not.
bool operatorMay(Session& s, const char* rightName)
{
    return CurrentOperatorMay(s, QStringLiteral("frmGoodsInfo"), QLatin1String(rightName));
}

} // namespace

GoodsOutcome SaveGoods(Session& s, const GoodsSave& goods)
{
    if (!operatorMay(s, goods.goodsNo.isEmpty() ? "bAdd" : "bEdit"))
        return refused(Refused::NotAuthorized);
    try {
        return runRefusable(s.conn, [&] { return saveInTransaction(s, goods); });
    } catch (const DbError& e) {
        return failedSave(e);
    } catch (const std::overflow_error& e) {
        return failed(QString::fromStdString(e.what()), QStringLiteral("GoodsCode"));
    }
}

GoodsOutcome AddGoodsBarCode(Session& s, const QString& goodsNo, const QString& barCode,
                             int unitType)
{
    if (!operatorMay(s, "bEdit"))
        return refused(Refused::NotAuthorized);
    Connection& conn = s.conn;
    const QString code = NormalizedBarCode(barCode);
    if (code.isEmpty())
        return failed(tr("The bar code can not be empty!"), QStringLiteral("BarCode"));
    try {
        return runRefusable(conn, [&] {
            claimBarCode(conn, goodsNo, code, unitType, false);
            GoodsOutcome out;
            out.ok = true;
            out.goodsNo = goodsNo;
            return out;
        });
    } catch (const DbError& e) {
        return failed(tr("Saving data has failed: %1").arg(e.message()), QStringLiteral("BarCode"));
    }
}

GoodsOutcome DeleteGoods(Session& s, const QString& goodsNo)
{
    if (!operatorMay(s, "bDelete"))
        return refused(Refused::NotAuthorized);
    Connection& conn = s.conn;
    const QVariant sysFlag =
        conn.scalar(QStringLiteral("SELECT SysFlag FROM JBGoods WHERE GoodsNo = ?"), {goodsNo});
    if (sysFlag.isNull())
        return failed(tr("The goods no longer exists."));
    if (sysFlag.toInt() == 1)
        return failed(tr("System administrator's data can not be deleted!"));
    try {
        inTransaction(conn, [&] {
            const QVariantList key{goodsNo};
            conn.exec(QStringLiteral("DELETE FROM JBGoodsCombine WHERE GoodsNo = ?"), key);
            conn.exec(QStringLiteral("DELETE FROM JBGoodsBarCode WHERE GoodsNo = ?"), key);
            conn.exec(QStringLiteral("DELETE FROM CKCurrStore WHERE GoodsNo = ? AND "
                                     "COALESCE(Quantity, 0) = 0"),
                      key);
            conn.exec(QStringLiteral("DELETE FROM JBGoods WHERE GoodsNo = ?"), key);
        });
    } catch (const DbError& e) {
        QString message = tr("The data has set up the business relation, it can not be deleted.");
        if (e.kind() != DbError::Kind::ForeignKeyViolation)
            return failed(message + u'\n' + e.message());
        const QString reason = usageReason(conn, goodsNo);
        return failed(reason.isEmpty() ? message : message + u'\n' + reason);
    }
    GoodsOutcome out;
    out.ok = true;
    out.goodsNo = goodsNo;
    return out;
}
