#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>

// Reading back the .xlsx files the program writes.

// One entry of a zip file, found through the central directory and inflated.
QByteArray zipEntry(const QString& file, const QString& name);
// The value of cell `ref` in the first sheet, and whether it is a shared string.
QPair<QString, bool> cell(const QString& file, const QString& ref);
