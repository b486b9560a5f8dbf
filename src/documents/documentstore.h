#pragma once

#include "documents/document.h"

#include <functional>

class Connection;
struct Session;

// Saving, deleting and reading documents. Every service checks the operator's
// right on the kind's module, runs in one transaction (retried on a conflict
// between clients) and writes its log line; a failure leaves the database and
// the caller's in-memory document as they were.

enum class SaveMode { New, Edit };

struct DocumentOutcome {
    bool ok = false;
    QString orderNo;                       // of the saved, audited or generated document
    QString error;                         // the text shown and logged when !ok
    Refused::Code refusal = Refused::None; // why, when a rule refused
};

// Saves a new document or the changes of one not audited yet. Blank lines are
// dropped, lines without a number are numbered on, and the master's sum columns
// become the sums of the lines. A new document takes its final number inside
// the saving transaction; an edited one updates its master row in place (the
// columns the document does not carry, and the posted ones, are kept) and gets
// its lines anew. On success `doc` holds what was stored.
// `beforeStore` runs inside the transaction on the document about to be written.
DocumentOutcome SaveDocument(Session& s, const DocumentKind& kind, Document& doc, SaveMode mode,
                             const std::function<void(Document&)>& beforeStore = {});

// Deletes a document that is not audited, lines first.
DocumentOutcome DeleteDocument(Session& s, const DocumentKind& kind, const QString& orderNo);

// Deletes the rows of a document; audited ones only with `evenAudited` (the
// documents an order generated, which its un-audit takes back). Refuses an
// audited document otherwise.
void DeleteOrderRows(Connection& conn, const QString& masterTable, const QString& detailTable,
                     const QString& orderNo, bool evenAudited);

// The stored rows of the document (all table columns); empty when there is none.
// Read to change, its master row stays locked (on the server) until the caller's
// transaction ends: no other client's edit commits between the read and the change.
enum class DocumentRead { ToShow, ToChange };
Document ReadDocument(Connection& conn, const DocumentKind& kind, const QString& orderNo,
                      DocumentRead purpose = DocumentRead::ToShow);

enum class Neighbour { First, Previous, Next, Last };
// The number of the first, previous, next or last document in number order;
// empty when there is none.
QString NeighbourOrderNo(Connection& conn, const QString& masterTable, const QString& current,
                         Neighbour which);

// The columns every document master keeps for its audit and red-flush state.
const QStringList& DocumentStateColumns();
