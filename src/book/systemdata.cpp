/*
 * Assembles the rows the program ships into every account book and merges them in with INSERT ...
 * ON CONFLICT statements. Right types and bill counters are built in code, and module groups and
 * modules are derived from the catalogue the caller passes. Stored statements and condition fields
 * come from JSON files compiled in as Qt resources, and a missing or malformed one throws
 * std::runtime_error. merge moves the dictionary stamp, upserts each table on its own key with its
 * own refreshed columns, leaves statements flagged LocalEdit alone, and finally replaces the
 * condition fields of every shipped module.
 */
#include "book/systemdata.h"

#include "book/dictionarystamp.h"
#include "book/schema.h"
#include "sql/connection.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <stdexcept>

namespace
{

// INSERT ... ON CONFLICT over the key; `refreshed` columns of an existing row
// are overwritten when `onlyWhere` (a condition on the existing row) allows.
void upsert(Connection& conn, const SeedRows& rows, const QStringList& key,
            const QStringList& refreshed, const QString& onlyWhere = {})
{
    // One placeholder per column; each row is bound in the order of `rows.columns`.
    QStringList marks;
    for (int i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    // Table and column names are spliced into the text and only values are bound; `key` must name
    // columns of a unique constraint of the table for ON CONFLICT to accept it.
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
            .arg(rows.table, rows.columns.join(u", "), marks.join(u", "), key.join(u", "));
    // With nothing to refresh an existing row stays as it is, so only missing rows are added.
    if (refreshed.isEmpty()) {
        sql += QStringLiteral("DO NOTHING");
    } else {
        QStringList sets;
        for (const QString& column : refreshed)
            sets << QStringLiteral("%1 = excluded.%1").arg(column);
        sql += QStringLiteral("DO UPDATE SET ") + sets.join(u", ");
        // The WHERE is tested against the existing row; when it is false that row is neither
        // updated nor inserted again.
        if (!onlyWhere.isEmpty())
            sql += QStringLiteral(" WHERE ") + onlyWhere;
    }
    // The same SQL text runs once per row.
    for (const QVariantList& row : rows.rows)
        conn.exec(sql, row);
}

SeedRows rightTypes()
{
    // Only View ("01") carries SysFlag 1; the AsRightName values such as "bDelete" are the names
    // rights are checked by, as DeleteBaseRecord does.
    SeedRows rows{QStringLiteral("XTSysRight"),
                  {QStringLiteral("RightTypeNo"), QStringLiteral("RightTypeName"),
                   QStringLiteral("AsRightName"), QStringLiteral("SysFlag")},
                  {}};
    const QList<std::tuple<const char*, const char*, const char*, int>> types{
        {"01", "View", "bView", 1},       {"02", "Add", "bAdd", 0},
        {"03", "Modify", "bEdit", 0},     {"04", "Delete", "bDelete", 0},
        {"05", "Print", "bPrint", 0},     {"06", "Export", "bExcel", 0},
        {"07", "Audit", "bCheck", 0},     {"08", "Red flush", "bRed", 0},
        {"09", "Un-audit", "bUnCheck", 0}};
    for (const auto& [no, name, action, viewing] : types)
        rows.rows << QVariantList{QLatin1String(no), QLatin1String(name), QLatin1String(action),
                                  viewing};
    return rows;
}

// The rights editor's groups are the top menus; a module belongs to the group of
// the first menu that opens it, and its path code starts with the group's.
struct ModuleRows {
    SeedRows groups{QStringLiteral("XTModuleGroup"),
                    {QStringLiteral("GroupNo"), QStringLiteral("ParentNo"),
                     QStringLiteral("GropName"), QStringLiteral("AutoCode")},
                    {}};
    // Every group is given every right type: one row per group code and RightTypeNo.
    SeedRows groupRights{QStringLiteral("XTGroupRight"),
                         {QStringLiteral("GroupCode"), QStringLiteral("RightTypeNo")},
                         {}};
    SeedRows modules{QStringLiteral("XTModule"),
                     {QStringLiteral("ModuleNo"), QStringLiteral("ModuleName"),
                      QStringLiteral("IsMain"), QStringLiteral("AutoCode")},
                     {}};
};

// fourDigits(12) gives "0012"; a number above 9999 grows past four digits.
QString fourDigits(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A module named in several groups belongs to the first.
ModuleRows moduleRows(const ModuleCatalogue& catalogue, const SeedRows& rights)
{
    ModuleRows out;
    // `seen` spans all groups, so the first group that names a module keeps it and later mentions
    // are skipped.
    QSet<QString> seen;
    int group = 0;
    for (const ModuleGroup& top : catalogue) {
        // Groups are numbered from 1 in catalogue order: the third top menu gets "0003", used both
        // as its GroupNo and its AutoCode, with ParentNo "0".
        const QString code = fourDigits(++group);
        out.groups.rows << QVariantList{code, QStringLiteral("0"), top.caption, code};
        // first() is the RightTypeNo column of each right-type row.
        for (const QVariantList& right : rights.rows)
            out.groupRights.rows << QVariantList{code, right.first()};
        // The serial counter restarts in each group; skipped entries do not use a number.
        int serial = 0;
        for (const ModuleEntry& module : top.modules) {
            if (module.moduleNo.isEmpty() || seen.contains(module.moduleNo))
                continue;
            seen.insert(module.moduleNo);
            // An explicit serial sets the counter and later entries continue from it: serials 0,
            // 5, 0 in group "0002" give AutoCodes "00020001", "00020005" and "00020006".
            serial = module.serial > 0 ? module.serial : serial + 1;
            // IsMain is 1 for every module row written here.
            out.modules.rows << QVariantList{module.moduleNo, module.caption, 1,
                                             QString(code + fourDigits(serial))};
        }
    }
    return out;
}

// Numbering counters of the document kinds; each document kind adds its row.
SeedRows billKinds()
{
    // Only names and prefixes are seeded; merge upserts these with nothing to refresh, so an
    // existing counter row, prefix included, is never overwritten.
    SeedRows rows{
        QStringLiteral("JBBill"), {QStringLiteral("BillName"), QStringLiteral("PreNo")}, {}};
    const QList<QPair<const char*, const char*>> kinds{
        {"JHOrder", "JD"},      {"CKJHCheck", "JH"},  {"JHPay", "FK"},     {"XSOrder", "XD"},
        {"CKXSCheck", "XS"},    {"XSReceive", "SK"},  {"SCMPlan", "JH"},   {"MrpCal", "MR"},
        {"JHReOrder", "JT"},    {"XSReOrder", "XT"},  {"JHExpense", "JF"}, {"XSExpens", "XF"},
        {"CWExpense", "QF"},    {"CWInCome", "QS"},   {"CWBank", "CQ"},    {"CKMove", "DB"},
        {"CKOtherInOut", "QT"}, {"CKLose", "BS"},     {"CKCombine", "ZZ"}, {"CKDepart", "CX"},
        {"CKInitStore", "QC"},  {"CKAdjustPc", "TJ"}, {"CKCheck", "PD"},   {"CKWholeCheck", "QP"},
        {"CKSaveCheck", "LR"}};
    for (const auto& [name, prefix] : kinds)
        rows.rows << QVariantList{QLatin1String(name), QLatin1String(prefix)};
    return rows;
}

// The objects of every resource file `folder`/*.json, each file an array of
// objects, files in the order of their names.
QList<QJsonObject> shippedObjects(const QString& folder)
{
    // QDir::Name sorts the file names, so the order of the objects, and the serial numbers later
    // given from it, follows the file names.
    QList<QJsonObject> objects;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // Only files that exist are listed; one that cannot be opened throws, and a folder with no
        // .json file yields an empty list.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read resource " + file.fileName().toStdString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        // A document that parses but is not an array is refused too.
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            throw std::runtime_error("bad resource " + file.fileName().toStdString() + ": " +
                                     error.errorString().toStdString());
        // An element that is not an object becomes an empty object through toObject.
        for (const QJsonValue& value : doc.array())
            objects << value.toObject();
    }
    return objects;
}

// Stored statements ship as resources/statements/*.json: an array of
// {dataNo, name, dataType, clientUse, sql, fields: [{name, caption, width,
// readOnly, visible, fixed, key}]}.
struct Statements {
    SeedRows data{QStringLiteral("XTSqlData"),
                  {QStringLiteral("DataNo"), QStringLiteral("Name"), QStringLiteral("DataType"),
                   QStringLiteral("ClientUseFlag"), QStringLiteral("DataSql")},
                  {}};
    SeedRows fields{QStringLiteral("XTSqlField"),
                    {QStringLiteral("DataNo"), QStringLiteral("SerialNo"),
                     QStringLiteral("SqFieldName"), QStringLiteral("SqCFieldName"),
                     QStringLiteral("FieldWidth"), QStringLiteral("ReadFlag"),
                     QStringLiteral("VisibleFlag"), QStringLiteral("FixFlag"),
                     QStringLiteral("KeyFlag"), QStringLiteral("CClientName"),
                     QStringLiteral("ClientWidth"), QStringLiteral("ClientVisibleFlag")},
                    {}};
};

Statements shippedStatements()
{
    Statements out;
    // ":/statements" is a Qt resource path, read from the program's compiled resources.
    for (const QJsonObject& s : shippedObjects(QStringLiteral(":/statements"))) {
        const QString dataNo = s.value(QLatin1String("dataNo")).toString();
        out.data.rows << QVariantList{dataNo, s.value(QLatin1String("name")).toString(),
                                      s.value(QLatin1String("dataType")).toString(),
                                      int(s.value(QLatin1String("clientUse")).toBool()),
                                      s.value(QLatin1String("sql")).toString()};
        // Column serials start at 1 for each statement and follow the order of its fields array.
        int serial = 0;
        for (const QJsonValue& f : s.value(QLatin1String("fields")).toArray()) {
            const QJsonObject field = f.toObject();
            const QString caption = field.value(QLatin1String("caption")).toString();
            // Missing keys take defaults: width 90, readOnly and visible true, fixed and key
            // false.
            const int width = field.value(QLatin1String("width")).toInt(90);
            const int visible = field.value(QLatin1String("visible")).toBool(true);
            // The client caption, width and visibility start as copies of the designed ones, so
            // the operators' settings begin equal to the program's.
            out.fields.rows << QVariantList{
                dataNo,
                ++serial,
                field.value(QLatin1String("name")).toString(),
                caption,
                width,
                int(field.value(QLatin1String("readOnly")).toBool(true)),
                visible,
                int(field.value(QLatin1String("fixed")).toBool()),
                int(field.value(QLatin1String("key")).toBool()),
                caption,
                width,
                visible};
        }
    }
    return out;
}

// Condition fields ship as resources/conditions/*.json: an array of {module,
// fields: [{caption, field, dataType, typeValue, demand}]}, a module's fields
// in the order its dialog lists them.
struct ConditionModule {
    QString moduleNo;
    QList<QVariantList> rows; // CFieldName, FieldsName, DataType, TypeValue, DemandFlag
};

QList<ConditionModule> shippedConditions()
{
    QList<ConditionModule> modules;
    for (const QJsonObject& m : shippedObjects(QStringLiteral(":/conditions"))) {
        // The module number is trimmed; an empty one is refused only after its fields were read,
        // so a bad field is reported first.
        ConditionModule module{m.value(QLatin1String("module")).toString().trimmed(), {}};
        for (const QJsonValue& f : m.value(QLatin1String("fields")).toArray()) {
            const QJsonObject field = f.toObject();
            const QString column = field.value(QLatin1String("field")).toString().trimmed();
            const int dataType = field.value(QLatin1String("dataType")).toInt();
            // Every field needs a non-empty column and a dataType from 1 to 6; typeValue defaults
            // to 1 and demand to false.
            if (column.isEmpty() || dataType < 1 || dataType > 6)
                throw std::runtime_error("bad condition field of module " +
                                         module.moduleNo.toStdString() + ": " +
                                         QJsonDocument(field).toJson().toStdString());
            module.rows << QVariantList{field.value(QLatin1String("caption")).toString(), column,
                                        dataType, field.value(QLatin1String("typeValue")).toInt(1),
                                        int(field.value(QLatin1String("demand")).toBool())};
        }
        if (module.moduleNo.isEmpty())
            throw std::runtime_error("a condition resource names no module");
        modules << module;
    }
    return modules;
}

// The column rows of statements that are not the book's own (LocalEdit): those
// edited in the book keep the rows they were given there.
SeedRows shippedFieldsToMerge(Connection& book, SeedRows fields)
{
    // DataNo is compared in lower case, so the book's spelling and the resource's need not match.
    QSet<QString> edited;
    SqlRows rows = book.exec(QStringLiteral("SELECT DataNo FROM XTSqlData WHERE LocalEdit = 1"));
    while (rows.next())
        edited.insert(rows.value(0).toString().toLower());
    // Dropping these rows means the upsert neither adds nor refreshes any column of a statement
    // edited in the book.
    fields.rows.removeIf(
        [&](const QVariantList& row) { return edited.contains(row.first().toString().toLower()); });
    return fields;
}

// Each shipped module gets exactly the shipped fields; other modules keep theirs.
void replaceConditions(Connection& book, const QList<ConditionModule>& modules)
{
    // All shipped modules are cleared before any insert, so a module named in two resources ends
    // up with the fields of both, numbered on.
    for (const ConditionModule& module : modules)
        book.exec(QStringLiteral("DELETE FROM XTFCondition WHERE ModuleNo = ?"), {module.moduleNo});
    // Serials count per module from 1, keyed in lower case: a module's third field gets SerialNo
    // 3.
    QHash<QString, int> serials;
    for (const ConditionModule& module : modules)
        for (const QVariantList& row : module.rows)
            book.exec(QStringLiteral("INSERT INTO XTFCondition (ModuleNo, SerialNo, CFieldName, "
                                     "FieldsName, DataType, TypeValue, DemandFlag) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?)"),
                      QVariantList{module.moduleNo, ++serials[module.moduleNo.toLower()]} + row);
}

} // namespace

QString componentNameOf(const QString& className)
{
    // The prefix test is case-sensitive, so "TFrmX" gives an empty string.
    if (!className.startsWith(u"Tfrm"))
        return {};
    return QStringLiteral("frm") + className.mid(4);
}

void SystemData::merge(Connection& book, const ModuleCatalogue& modules)
{
    DictionaryStamp::move(book);
    // Right types are merged before the groups' rights that refer to them by RightTypeNo.
    upsert(book, rightTypes(), {QStringLiteral("RightTypeNo")},
           {QStringLiteral("RightTypeName"), QStringLiteral("AsRightName"),
            QStringLiteral("SysFlag")});
    // rightTypes() is built again here so each group gets one right row per type.
    const ModuleRows catalogue = moduleRows(modules, rightTypes());
    upsert(book, catalogue.groups, {QStringLiteral("GroupNo")},
           {QStringLiteral("ParentNo"), QStringLiteral("GropName"), QStringLiteral("AutoCode")});
    // Group rights use DO NOTHING; no call in this merge deletes a row the program no longer
    // ships.
    upsert(book, catalogue.groupRights,
           {QStringLiteral("GroupCode"), QStringLiteral("RightTypeNo")}, {});
    upsert(book, catalogue.modules, {QStringLiteral("ModuleNo")},
           {QStringLiteral("ModuleName"), QStringLiteral("AutoCode")});
    upsert(book, billKinds(), {QStringLiteral("BillName")}, {});
    const Statements statements = shippedStatements();
    // A statement edited in the book is the book's own from then on, its column
    // rows too.
    upsert(book, statements.data, {QStringLiteral("DataNo")},
           {QStringLiteral("Name"), QStringLiteral("DataType"), QStringLiteral("ClientUseFlag"),
            QStringLiteral("DataSql")},
           QStringLiteral("COALESCE(XTSqlData.LocalEdit, 0) = 0"));
    // The designed column values follow the program; captions, widths, order and
    // visibility as the operators set them stay.
    upsert(book, shippedFieldsToMerge(book, statements.fields),
           {QStringLiteral("DataNo"), QStringLiteral("SqFieldName")},
           {QStringLiteral("SqCFieldName"), QStringLiteral("FieldWidth"),
            QStringLiteral("ReadFlag"), QStringLiteral("VisibleFlag"), QStringLiteral("FixFlag"),
            QStringLiteral("KeyFlag")});
    // Condition fields are replaced rather than merged, so edits to a shipped module's fields do
    // not survive a merge.
    replaceConditions(book, shippedConditions());
}
