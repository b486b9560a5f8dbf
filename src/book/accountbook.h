#pragma once

#include "book/schema.h"
#include "book/systemdata.h"
#include "sql/engine.h"

class Connection;

// Creating, checking and dropping account-book databases on either engine.
namespace AccountBook
{

// The schema version this program writes and expects. Tables and columns carry
// the version they appeared in (db/schema.h); a new version adds them there.
constexpr int SchemaVersion = 9;

QList<TableDef> tables();

bool exists(const ServerAddress& address, const QString& dbName);
// What a new book starts with: the system data only, or also the demonstration
// company's base data.
enum class BookTemplate { Empty, Demo };

// Creates the database with the schema and seed data (the program's `modules`
// among them), and an administrator whose initial password is `adminPassword`.
// A failure removes what was made and throws.
void create(const ServerAddress& address, const QString& dbName, const ModuleCatalogue& modules,
            const QString& adminPassword, BookTemplate bookTemplate = BookTemplate::Empty);
// Drops the database; throws when it cannot (for instance while others use it).
void drop(const ServerAddress& address, const QString& dbName);
// Embedded engine: the file of a book.
QString sqliteFile(const QString& dbName);
// Embedded engine: throws DbError (Conflict) while another connection has the
// book open. On return the book is in rollback-journal mode, without -wal file.
void requireExclusiveUse(const ServerAddress& address, const QString& dbName);
// The version recorded in XTUpgrade; 0 when none.
int version(Connection& book);
// Brings an older book to SchemaVersion in one transaction, under a lock that
// holds other clients at their version check: the missing tables and columns,
// the shipped system rows (merged, keeping what operators changed) and one
// XTUpgrade row per version. Returns the version reached; throws on failure, and
// then nothing has changed.
int upgrade(Connection& book, const ModuleCatalogue& modules);

// The seeded administrator.
inline const char* AdminUserNo = "1111000001";
inline const char* AdminUserCode = "admin";
inline const char* AdminUserName = "Administrator";

} // namespace AccountBook
