#pragma once

#include <QByteArray>
#include <QString>

class RecordSet;

// The price-look-up files of electronic scales: one record per row of the label
// list, in list order (the number of labels plays no part), each record a line
// ending in CR LF, in the scales' code page (GBK). In the records, code is the
// five-digit goods code, name the goods name and price the sale price.
enum class ScaleFormat {
    // code,code,0,price,0,0,0,0,0,0,0,0,0,name,
    CommaPlainPrice,
    // row number,name,0,code,0,price7,4,0,0.000,0,0,0.000,0,0,0,0,0,0,0 (a .csv file);
    // price7 is the price as "00000.00" without the point
    CommaNumberedSevenDigitPrice,
    // 0 code price7 01 39 code price5 0 000 name @ space @ without separators (a .scl
    // file); price5 is the whole units of price7
    FixedWidthSevenDigitPrice,
    // code,39code,name,price,0,0,0,0,0,22,0,0,0,0,0,????????
    CommaPlainPriceWithBarcode,
    // code,0,39,price in hundredths,0,code,2,name
    CommaHundredthsPrice,
    // a scale type offered without a record format: nothing can be written for it
    Unformatted,
};

// The file name extension of the format: "csv", "scl" or "txt".
QString ScaleFileSuffix(ScaleFormat format);

// Throws LabelRefusal for the first row whose goods code is not five characters
// ("<code> 长度不为5位，不能导出！") or not all digits ("电子称导出必须为数字！").
void CheckScaleCodes(const RecordSet& list);

// The file's bytes. Throws LabelRefusal: the code check's; a price a
// fixed-width price field can not hold (below 0, or 100000 and more); a name
// holding the record's separator or a line break; text outside GBK; and for
// Unformatted "导出失败！货品代码有非数字编码。电子秤货品代码只能用数字编码。".
QByteArray ScaleFileBytes(const RecordSet& list, ScaleFormat format);

// Creates the file anew with those bytes; a refused list or format writes
// nothing, not even an empty file. Throws as ScaleFileBytes and
// std::runtime_error when the file could not be written.
void WriteScaleFile(const QString& path, const RecordSet& list, ScaleFormat format);
