#pragma once

class Connection;

// The rows the program ships in every account book: right types, the modules of
// the rights system, numbering counters, stored statements and their columns.
// The same merge fills a new book and brings an upgraded one up to date: missing
// rows are added and shipped rows refreshed, while what operators changed stays
// (their column captions, widths, order and visibility, and statements edited
// in the book).
namespace SystemData
{

void merge(Connection& book);

} // namespace SystemData
