#pragma once

#include "sql/sqlcondition.h"

#include <QDate>
#include <QString>

// The condition of a document list: the documents of one kind that the caller
// allows, in a range of days, in an audit state, whose number contains a typed
// fragment. The list statements read the document table under the alias `a`, so
// every column named here is qualified with it.

// The entries of the state box, in its order.
enum class DocumentState { Pending = 0, Audited = 1, All = 2 };

// What the caller of a list asks for.
struct DocumentListRequest {
    // A fixed condition on the document table (alias `a`), e.g. notStoppedDocuments().
    SqlCondition condition = SqlCondition::all();
    // Only audited documents: the state is fixed and the operator cannot widen it.
    bool auditedOnly = false;
};

// What the operator chose in the list.
struct DocumentListFilter {
    DocumentState state = DocumentState::Pending;
    QDate beginDate; // first day shown
    QDate endDate;   // last day shown, included
    QString orderNo; // a fragment of the bill number; blank: any number
};

// Days a list looks back from today when it opens.
inline constexpr int DocumentListDays = 15;

// The filter a list opens with: today - 15 days .. today, pending documents (or
// audited ones when the request allows only those), any number. `today` is the
// server's date (Connection::serverTime), not the workstation's.
DocumentListFilter initialDocumentFilter(const DocumentListRequest& request, const QDate& today);

// The state condition on CheckFlag; `All` is every document.
SqlCondition documentStateCondition(DocumentState state);

// The caller's condition, the state (audited whatever the filter says when the
// request allows only those), the whole days beginDate .. endDate as a half-open
// range of bound dates, and the number fragment matched literally anywhere in
// OrderNo. Refuses (Refused::QueryDateMissing) when a date is missing, and
// (Refused::SearchTextTooLong) when the fragment is longer than a search text may be.
SqlCondition documentListCondition(const DocumentListRequest& request,
                                   const DocumentListFilter& filter);

// The lines of the document `orderNo` (the line statements alias their table `a`
// too); none when `orderNo` is empty.
SqlCondition documentLinesCondition(const QString& orderNo);

// Orders and return orders that are not stopped: the fixed condition of their
// lists when a document window searches for one.
SqlCondition notStoppedDocuments();
