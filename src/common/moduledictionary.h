#pragma once

#include "common/modulesql.h"
#include "common/rights.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class Connection;

// What a window reads as it opens, kept with the connection (Connection::derived)
// so that windows open from memory: stored statements and column dictionaries,
// main module rows and print templates, and the operators' rights. The lookups of
// modulesql.h and rights.h fill it and hand out copies.
//
// The copy is checked against the book's dictionary stamp (book/dictionarystamp.h):
// a change made here drops it at once (ModuleDictionaryChanged), and a window
// opening drops it when another client moved the stamp (RefreshModuleDictionary).
struct ModuleDictionary {
    // The stamp the entries were checked against; unknown before the first check
    // and after a change on this connection.
    std::optional<int> checkedAt;
    QHash<QString, QString> statements;                 // DataNo -> DataSql, empty when missing
    QHash<QString, QList<FieldDef>> fields;             // DataNo -> rows in SerialNo order
    QHash<QString, std::optional<QString>> mainModules; // ModuleNo -> ModuleName of its main row
    QHash<QString, bool> systemOperators;               // UserNo -> SystemFlag = 1
    QHash<std::pair<QString, QString>, QList<GrantedRight>> grants; // (UserNo, ModuleNo)
};

// Reads the book's stamp (one small query) and drops the copy when it moved since
// the last check. Windows call it as they open.
void RefreshModuleDictionary(Connection& conn);
// Drops the copy; the next lookups read the book again.
void ForgetModuleDictionary(Connection& conn);
// Every change of the tables behind the copy calls this in its transaction: it
// moves the book's stamp, so other clients read them again at their next window
// opening, and drops this connection's copy.
void ModuleDictionaryChanged(Connection& conn);

// The entry under `key`, read by `read` (and kept) on the first lookup.
template <class Key, class Value, class Read>
Value cachedEntry(QHash<Key, Value>& entries, const Key& key, Read read)
{
    if (const auto it = entries.constFind(key); it != entries.cend())
        return *it;
    Value value = read();
    entries.insert(key, value);
    return value;
}
