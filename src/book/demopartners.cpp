/*
 * Builds the demonstration company's departments, staff, stores, client and supplier data,
 * expenses and stock in/out reasons as SeedRows, inserts them table by table, then sets names and
 * balances on two settlement accounts that must already exist. Keys come from running numbers
 * behind the organisation prefix, so rows refer to each other only through those computed keys.
 * For example, an employee's department 1 becomes the key of the first department category, and a
 * client's seller 2 becomes the record key of the second employee. insertDemoPartners fixes the
 * order so every referenced row is written before the rows that point to it.
 */
#include "book/demopartners.h"

#include "base/decimal.h"
#include "sql/connection.h"
#include "book/schema.h"

namespace
{

const QString OrganCode = QStringLiteral("1111");

// Master keys: the organisation code and a six-digit running number.
QString recordKey(int number)
{
    // Example: recordKey(4) gives "1111000004". The width is a minimum, so a number above 999999
    // widens the key instead of being cut.
    return OrganCode + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

// Category keys: the organisation code and a four-digit running number.
QString categoryKey(int number)
{
    // Example: categoryKey(2) gives "11110002", four digits after the prefix rather than the six
    // of a record key.
    return OrganCode + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString code(int number, int width)
{
    // Zero-padded display code: code(7, 3) gives "007".
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QVariant money(const char* text)
{
    // Amounts are given as text and converted through Decimal rather than written as doubles.
    return Decimal::fromString(QLatin1String(text)).toVariant();
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QLatin1String(name);
    return out;
}

// Top-level categories numbered from 1: key, code, name, parent "0", path = key.
SeedRows categories(const QString& table, const QStringList& columns, const QStringList& captions)
{
    // The two extra columns follow the caller's three, so each row lists key, code, name, parent
    // and path in that order. Example: the first caption yields "11110001", "001", the caption,
    // "0", "11110001".
    SeedRows seed{table, columns + names({"ParentNo", "AutoCode"}), {}};
    for (int i = 0; i < captions.size(); ++i)
        seed.rows << QVariantList{categoryKey(i + 1), code(i + 1, 3), captions[i],
                                  QStringLiteral("0"), categoryKey(i + 1)};
    return seed;
}

SeedRows departments()
{
    return categories(QStringLiteral("JBDepartMent"),
                      names({"DepartmentNo", "DepartmentCode", "DepartmentName"}),
                      names({"Sales", "Purchasing", "Warehouse", "Accounts"}));
}

SeedRows employees()
{
    SeedRows seed{QStringLiteral("JBEmployee"),
                  names({"EmployeeNo", "EmployeeCode", "EmployeeName", "DepartmentNo", "Sex",
                         "Duty", "MobilePhone", "CountermanFlag", "StopFlag", "Wage"}),
                  {}};
    struct Person {
        const char* name;
        int department;
        const char* sex;
        const char* duty;
        const char* mobile;
        int seller;
        const char* wage;
    };
    // Department numbers index the rows departments() builds: 1 Sales, 2 Purchasing, 3 Warehouse,
    // 4 Accounts. seller goes to CountermanFlag and is 1 for the three people in sales and
    // purchasing.
    const Person people[] = {
        {"Laura Bennett", 1, "Fmale", "Sales manager", "0171 448 2031", 1, "3200.00"},
        {"Tom Hargreaves", 1, "Male", "Sales representative", "0171 448 2032", 1, "2600.00"},
        {"Priya Natarajan", 2, "Fmale", "Buyer", "0171 448 2040", 1, "2750.00"},
        {"Jonas Weller", 3, "Male", "Warehouse keeper", "0171 448 2051", 0, "2300.00"},
        {"Maria Costa", 4, "Fmale", "Bookkeeper", "0171 448 2060", 0, "2900.00"},
    };
    int number = 0;
    for (const Person& p : people) {
        // Incremented before use, so the first person gets recordKey(1) and code "001". stores()
        // and the partner lists name employees by these same numbers.
        ++number;
        seed.rows << QVariantList{recordKey(number),
                                  code(number, 3),
                                  QLatin1String(p.name),
                                  categoryKey(p.department),
                                  QLatin1String(p.sex),
                                  QLatin1String(p.duty),
                                  QLatin1String(p.mobile),
                                  p.seller,
                                  0,
                                  money(p.wage)};
    }
    return seed;
}

SeedRows stores()
{
    // recordKey(4) is the fourth person in employees(), the warehouse keeper, who keeps all three
    // stores.
    const QString keeper = recordKey(4);
    return {QStringLiteral("JBStore"),
            names({"StoreNo", "StoreCode", "StoreName", "Place", "EmployeeNo", "StopFlag"}),
            {{recordKey(1), QStringLiteral("01"), QStringLiteral("Main warehouse"),
              QStringLiteral("Unit 4, Harbour Trading Estate"), keeper, 0},
             {recordKey(2), QStringLiteral("02"), QStringLiteral("Showroom"),
              QStringLiteral("12 Market Street"), keeper, 0},
             {recordKey(3), QStringLiteral("03"), QStringLiteral("Returns store"),
              QStringLiteral("Unit 4, Harbour Trading Estate"), keeper, 0}}};
}

SeedRows clientLevels()
{
    return {QStringLiteral("JBClientLevel"),
            names({"ClientLevelNo", "LevelCode", "LevelName"}),
            {{recordKey(1), QStringLiteral("A"), QStringLiteral("Key account")},
             {recordKey(2), QStringLiteral("B"), QStringLiteral("Regular")},
             {recordKey(3), QStringLiteral("C"), QStringLiteral("Occasional")}}};
}

struct Partner {
    const char* name;
    int type;
    const char* contact;
    const char* phone;
    const char* address;
    const char* opening;
};

// Clients and suppliers share their columns but for the type, balance and
// seller; the running balance starts at the opening one.
SeedRows partners(const QString& prefix, const QString& typeColumn, const QString& running,
                  int seller, std::initializer_list<Partner> list)
{
    // The column order must match the value order of each row below: key, code, name, type,
    // seller, contact, phone, address, opening, running, stop flag.
    SeedRows seed{QStringLiteral("JB") + prefix,
                  {prefix + QStringLiteral("No"), prefix + QStringLiteral("Code"),
                   prefix + QStringLiteral("Name"), typeColumn, QStringLiteral("EmployeeNo"),
                   QStringLiteral("LinkMan"), QStringLiteral("TelePhone"),
                   QStringLiteral("Address"), QStringLiteral("PreAmount"), running,
                   QStringLiteral("StopFlag")},
                  {}};
    int number = 0;
    for (const Partner& p : list) {
        ++number;
        // Opening and running balance get the same amount, since no document has moved the balance
        // yet. Each type number becomes a category key of the matching type table, and the seller
        // becomes that employee's record key.
        seed.rows << QVariantList{recordKey(number),
                                  code(number, 4),
                                  QLatin1String(p.name),
                                  categoryKey(p.type),
                                  recordKey(seller),
                                  QLatin1String(p.contact),
                                  QLatin1String(p.phone),
                                  QLatin1String(p.address),
                                  money(p.opening),
                                  money(p.opening),
                                  0};
    }
    return seed;
}

SeedRows clients()
{
    // Seller 2 is the sales representative. Type 1 is Businesses, 2 Schools and 3 Health care, in
    // the JBClientType categories that insertDemoPartners builds.
    SeedRows seed = partners(
        QStringLiteral("Client"), QStringLiteral("TypeNo"), QStringLiteral("NeedRecive"), 2,
        {{"Northgate Office Services", 1, "Helen Marsh", "020 7946 0101", "4 Northgate Road",
          "1250.00"},
         {"Riverside Primary School", 2, "David Osei", "020 7946 0177", "Riverside Lane", "0.00"},
         {"Kessler & Sons Law Firm", 1, "Anna Kessler", "020 7946 0230", "31 Chancery Walk",
          "480.50"},
         {"Bluewater Dental Clinic", 3, "Dr. Ian Reid", "020 7946 0312", "9 Bluewater Parade",
          "0.00"}});
    // The level column is appended after partners() has built the rows, so each row takes its
    // level as its last value. levels needs exactly one entry per client in list order; 1, 2 and 3
    // are levels A, B and C of clientLevels().
    seed.columns << QStringLiteral("ClientLevelNo");
    const int levels[] = {1, 2, 1, 3};
    for (int i = 0; i < seed.rows.size(); ++i)
        seed.rows[i] << recordKey(levels[i]);
    return seed;
}

SeedRows suppliers()
{
    // Seller 3 is the buyer in purchasing. Types 1 and 2 are the two JBSupplierType categories
    // built in insertDemoPartners.
    return partners(QStringLiteral("Supplier"), QStringLiteral("SupplierTypeNo"),
                    QStringLiteral("NeedPay"), 3,
                    {{"Paperworks Wholesale", 1, "Gareth Lloyd", "0161 496 0550",
                      "Mill Lane Industrial Park", "2300.00"},
                     {"Inkline Imaging Supplies", 2, "Sofia Brandt", "0161 496 0612",
                      "7 Foundry Court", "0.00"},
                     {"Deskmate Stationery Ltd", 1, "Ray Whitfield", "0161 496 0788",
                      "22 Canal Wharf", "615.20"}});
}

// The starting cash and bank accounts (db/startingdata.cpp) with the demo
// company's names, bank number and opening balances.
void openSettlementAccounts(Connection& book)
{
    // This only updates rows the book already holds. If keys 1111000001 and 1111000002 are absent,
    // nothing is written and no row is added. The opening and current amounts are equal, for the
    // same reason as the partner balances.
    const QString sql = QStringLiteral("UPDATE JBAccountDetail SET AccSubjectName = ?, BankNo = ?, "
                                       "BeginAmount = ?, Amount = ? WHERE AccSubjectNo = ?");
    book.exec(sql, {QStringLiteral("Petty cash"), QString(), money("850.00"), money("850.00"),
                    recordKey(1)});
    book.exec(sql, {QStringLiteral("Current account"), QStringLiteral("40-12-76"),
                    money("18400.00"), money("18400.00"), recordKey(2)});
}

SeedRows expenses()
{
    // TypeNo points to JBExpenseType. categoryKey(1) and categoryKey(2) are its first two category
    // rows, which this file does not create, so the book must already hold them when these rows
    // are written.
    return {QStringLiteral("JBExpense"),
            names({"ExpenseNo", "ExpenseCode", "ExpenseName", "TypeNo"}),
            {{recordKey(1), QStringLiteral("001"), QStringLiteral("Delivery charges received"),
              categoryKey(1)},
             {recordKey(2), QStringLiteral("002"), QStringLiteral("Carriage"), categoryKey(2)},
             {recordKey(3), QStringLiteral("003"), QStringLiteral("Packaging"), categoryKey(2)},
             {recordKey(4), QStringLiteral("004"), QStringLiteral("Rent"), categoryKey(2)}}};
}

SeedRows inOutTypes()
{
    // Keys are plain integers because STInOutTypeNo is an integer column. InOutFlag is 0 on the
    // first two rows and 1 on the last two.
    return {QStringLiteral("JBSTInOutType"),
            names({"STInOutTypeNo", "Name", "InOutFlag", "SysFlag"}),
            {{1, QStringLiteral("Found in stocktaking"), 0, 0},
             {2, QStringLiteral("Samples returned"), 0, 0},
             {3, QStringLiteral("Damaged goods"), 1, 0},
             {4, QStringLiteral("Samples out"), 1, 0}}};
}

} // namespace

void insertDemoPartners(Connection& book)
{
    // Order matters: departments before employees, employees before stores, clients and suppliers,
    // and the type and level tables before the partners that point to them, so each foreign key
    // finds its target row when written.
    const QList<SeedRows> rows{
        departments(),
        employees(),
        stores(),
        categories(QStringLiteral("JBClientType"), names({"TypeNo", "TypeCode", "TypeName"}),
                   names({"Businesses", "Schools", "Health care"})),
        clientLevels(),
        clients(),
        categories(QStringLiteral("JBSupplierType"),
                   names({"SupplierTypeNo", "SupplierTypeCode", "SupplierTypeName"}),
                   names({"Paper and stationery", "Printing supplies"})),
        suppliers(),
        expenses(),
        inOutTypes(),
    };
    for (const SeedRows& seed : rows)
        insertSeedRows(book, seed);
    // Runs after the seed rows, as a separate UPDATE of accounts the book already has.
    openSettlementAccounts(book);
}
