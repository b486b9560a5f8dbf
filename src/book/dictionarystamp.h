#pragma once

class Connection;

// A counter in the book (XTDictionaryStamp) that moves with every change of the
// stored statements, their column dictionaries, the module rows and the
// operators' rights. Clients keep those in memory and compare the counter with
// the value their copy was checked against to learn that another client changed
// them.
namespace DictionaryStamp
{

// The counter; 0 while nothing has moved it.
int read(Connection& book);
// Moves the counter. Call it in the transaction of the change, so that other
// clients see the new value together with the change; concurrent writers queue
// on its row.
void move(Connection& book);

} // namespace DictionaryStamp
