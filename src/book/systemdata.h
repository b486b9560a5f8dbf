#pragma once

#include <QList>
#include <QString>

class Connection;

// The modules of the rights system, grouped as the rights editor shows them
// (one group per top menu of the program), in order. A module's path code is its
// group's code followed by `serial`, or by the next number in the group when 0.
struct ModuleEntry {
    QString moduleNo;
    QString caption;
    int serial = 0;
};
struct ModuleGroup {
    QString caption;
    QList<ModuleEntry> modules;
};
using ModuleCatalogue = QList<ModuleGroup>;

// The module number of a window class is its component name: "frm" + the class
// name without its leading "Tfrm" ("TfrmGoodsInfo" -> "frmGoodsInfo"); empty for
// anything else.
QString componentNameOf(const QString& className);

// The rows the program ships in every account book: right types, the modules of
// the rights system (given by the program), numbering counters, stored
// statements and their columns.
// The same merge fills a new book and brings an upgraded one up to date: missing
// rows are added and shipped rows refreshed, while what operators changed stays
// (their column captions, widths, order and visibility, and statements edited
// in the book). It moves the book's dictionary stamp: clients that keep these
// rows in memory read them again.
namespace SystemData
{

void merge(Connection& book, const ModuleCatalogue& modules);

} // namespace SystemData
