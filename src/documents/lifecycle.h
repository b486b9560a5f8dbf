#pragma once

#include "documents/documentstore.h"

#include <QDateTime>

class Connection;
struct Session;

// What one kind of document checks and posts. The services below run these
// hooks inside one transaction on the document's current rows, for the
// session's operator; a hook refuses with Refusal and lets database errors
// propagate, which rolls everything back.
class DocumentRules
{
public:
    explicit DocumentRules(DocumentKind kind) : m_kind(std::move(kind)) {}
    virtual ~DocumentRules() = default;

    const DocumentKind& kind() const { return m_kind; }

    // Brings a document as entered into the shape it is saved in (lines the kind
    // does not keep dropped, derived master columns set); before the checks.
    virtual void prepare(Document&) const {}
    // Header and line checks before saving; Refused::None when fine.
    virtual Refused::Code checkDocument(const Document& doc) const;
    // Inside the saving transaction, before the rows are written: checks against
    // the stored data (refusing with Refusal) and stamps the server's values.
    virtual void beforeStore(Session&, Document&) const {}
    // Posts the audit; the base marks the document audited (MarkAudited).
    virtual void audit(Session& s, const Document& doc) const;
    // Takes the audit back; the base clears the mark (MarkUnAudited).
    virtual void unAudit(Session& s, const Document& doc) const;
    // Makes the red copy, posts it and marks the document red-flushed; returns
    // the copy's number. The base refuses: a kind must say how it reverses.
    virtual QString redFlush(Session& s, const Document& doc) const;
    // Whether the kind has a red copy at all (the windows offer "Invalid").
    virtual bool redFlushes() const { return true; }

private:
    DocumentKind m_kind;
};

// The services of the document windows: rights, one transaction (retried on a
// conflict between clients), the log line. On failure nothing is changed.
DocumentOutcome SaveDocument(Session& s, const DocumentRules& rules, Document& doc, SaveMode mode);
DocumentOutcome AuditDocument(Session& s, const DocumentRules& rules, const QString& orderNo);
DocumentOutcome UnAuditDocument(Session& s, const DocumentRules& rules, const QString& orderNo);
// On success `orderNo` of the outcome is the red copy's number.
DocumentOutcome RedFlushDocument(Session& s, const DocumentRules& rules, const QString& orderNo);

// The red copy of a document: a new number of `billName` taken in the caller's
// transaction, RedFlag with the session's operator and the server time, not red-flushed,
// the audit columns kept, `memo`, the master columns `negatedMaster` and the line
// columns `negatedLines` negated and `clearedMaster` emptied. Not stored yet:
// InsertDocumentRows stores it (the caller may post from it first).
struct RedCopyRules {
    QString billName;
    QString memo;
    QStringList negatedMaster;
    QStringList negatedLines;
    QStringList clearedMaster;
    QStringList clearedLines; // set to 0
};
Document MakeRedCopy(Session& s, const Document& doc, const RedCopyRules& rules);
// The whole red flush of a document whose copy needs nothing else: refused when
// it is red-flushed already, marked red-flushed, its copy made and stored. The
// caller posts the copy.
Document StoreRedCopy(Session& s, const DocumentKind& kind, const Document& doc,
                      const RedCopyRules& rules);
// Stores a document's master and lines as they are.
void InsertDocumentRows(Connection& conn, const DocumentKind& kind, const Document& doc);

// Guarded state changes: each changes exactly the one row in the state it
// expects, or refuses with `refusal`, so a document audited, un-audited,
// red-flushed or deleted meanwhile by another client (or a stale window) is
// never posted twice.
// Not audited, not red, not red-flushed -> audited by the session's operator at `when`.
void MarkAudited(Session& s, const QString& table, const QString& orderNo, const QDateTime& when,
                 Refused::Code refusal);
// The same, audited on the server's day (no time of day), as the documents that
// post money and stock record it.
void MarkAuditedToday(Session& s, const QString& table, const QString& orderNo,
                      Refused::Code refusal = Refused::AlreadyAudited);
// Audited, not red and not red-flushed -> not audited.
void MarkUnAudited(Connection& conn, const QString& table, const QString& orderNo,
                   Refused::Code refusal);
// Audited, not red and not red-flushed -> red-flushed.
void MarkHasRed(Connection& conn, const QString& table, const QString& orderNo,
                Refused::Code refusal);
