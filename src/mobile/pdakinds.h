#pragma once

#include <QList>
#include <QString>

// What a handheld terminal may ask to print: a sales delivery, a warehouse
// allocation or a stocktaking bill, each read by its stored statements (master,
// lines and a second set of lines that books with colours and sizes store) and
// laid out with its template file.
struct PdaPrintKind {
    char code;           // the request's first character: '1', '2' or '3'
    const char* caption; // untranslated; see PdaKindCaption
    QString masterStatement;
    QString detailStatement;
    QString secondDetailStatement;
    QString templateFile; // in the PDAPrint folder
    QString table;        // the document's master table
};

// The kinds in the order of their codes.
const QList<PdaPrintKind>& PdaPrintKinds();
// The kind of a request's first character; nullptr for any other.
const PdaPrintKind* FindPdaPrintKind(QChar code);
// "Sales Bill", "Warehouse allocation bill", "Stock-taking", translated.
QString PdaKindCaption(const PdaPrintKind& kind);
// Where the kind's template is kept: the PDAPrint folder of the program's home
// folder (the program's own folder is read-only).
QString PdaTemplatePath(const PdaPrintKind& kind);
