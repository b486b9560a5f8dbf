#include "book/dictionarystamp.h"

#include "sql/connection.h"

int DictionaryStamp::read(Connection& book)
{
    return book.scalar(QStringLiteral("SELECT Stamp FROM XTDictionaryStamp WHERE StampId = 1"))
        .toInt();
}

void DictionaryStamp::move(Connection& book)
{
    // The row appears with the first change, so books need no seeded row.
    book.exec(
        QStringLiteral("INSERT INTO XTDictionaryStamp (StampId, Stamp) VALUES (1, 1)"
                       " ON CONFLICT (StampId) DO UPDATE SET Stamp = XTDictionaryStamp.Stamp + 1"));
}
