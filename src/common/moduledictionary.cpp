#include "common/moduledictionary.h"

#include "book/dictionarystamp.h"
#include "sql/connection.h"

void RefreshModuleDictionary(Connection& conn)
{
    const int stamp = DictionaryStamp::read(conn);
    ModuleDictionary& dictionary = conn.derived<ModuleDictionary>();
    if (dictionary.checkedAt == stamp)
        return;
    // Entries are read after the stamp, so none is older than it: a change that
    // commits in between moves the stamp again and is caught at the next check.
    dictionary = ModuleDictionary{};
    dictionary.checkedAt = stamp;
}

void ForgetModuleDictionary(Connection& conn)
{
    conn.derived<ModuleDictionary>() = ModuleDictionary{};
}

void ModuleDictionaryChanged(Connection& conn)
{
    DictionaryStamp::move(conn);
    // Entries read again before the commit may hold rows that a rollback undoes;
    // the unknown stamp has them dropped at the next check.
    ForgetModuleDictionary(conn);
}
