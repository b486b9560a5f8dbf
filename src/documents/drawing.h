#pragma once

#include "base/refusal.h"
#include "documents/document.h"
#include "sql/sqlcondition.h"

#include <functional>

struct Session;

// Drawing a document's lines from another one (a receipt from an order, a
// return order from the order it returns): which documents the operator may
// choose from, and the service that draws the chosen one.
struct DrawChoice {
    QString listClass;      // the document list to choose in, e.g. "TfrmSelectBOrder"
    SqlCondition condition; // the documents it offers, under the list's alias `a`
};

struct DrawSource {
    // The refusal when the document is not a new one.
    Refused::Code notEditing = Refused::DrawNotEditing;
    // The list for the document as its header stands; refuses (Refusal) when the
    // header does not allow drawing yet.
    std::function<DrawChoice(const Document&)> choose;
    // Draws the chosen document `sourceNo` into `doc`; refuses a source that
    // can't be drawn from.
    std::function<void(Session&, Document&, const QString& sourceNo)> draw;

    bool isEmpty() const { return !draw; }
};

// Orders that are audited, not reversed and not stopped (and, with
// `unfinishedOnly`, still taking goods), of the header's supplier (client) and
// warehouse where the header names them: what a document may be drawn from.
SqlCondition OpenOrderCondition(const Document& doc, bool unfinishedOnly);
