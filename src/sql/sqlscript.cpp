/*
 * Runs an SQL script file. The text is cut into batches at lines holding only GO, and each batch
 * into statements at semicolons outside quotes, comments and trigger bodies. Every statement then
 * runs on the connection inside one transaction. skipQuotedRun lets the splitter jump over runs
 * whose semicolons do not count, and the BEGIN/CASE ... END depth keeps a trigger body whole.
 */
#include "sql/sqlscript.h"

#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace
{

QStringList readBatches(QTextStream& in)
{
    QStringList batches;
    QString batch;
    auto finish = [&] {
        if (!batch.trimmed().isEmpty())
            batches << batch;
        batch.clear();
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // GO matches in any case with blanks around it and is kept in no batch.
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            finish();
        else
            batch += line + u'\n';
    }
    finish();
    return batches;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past the end of the quoted or commented run starting at `i`, or `i`
// when none starts there.
qsizetype skipQuotedRun(const QString& sql, qsizetype i)
{
    const QStringView rest = QStringView(sql).mid(i);
    auto until = [&](QStringView end, qsizetype from) {
        const qsizetype at = sql.indexOf(end, from);
        // An unclosed run reaches to the end of the text.
        return at < 0 ? sql.size() : at + end.size();
    };
    if (rest.startsWith(u"--"))
        return until(u"\n", i);
    if (rest.startsWith(u"/*"))
        return until(u"*/", i + 2);
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`')
        return until(QStringView(&c, 1), i + 1); // a doubled quote reads as two runs
    if (c == u'[')
        return until(u"]", i + 1);
    // A "$" right after a letter, digit or "_" belongs to a name and opens no dollar quote.
    if (c == u'$' && !(i > 0 && isWordChar(sql[i - 1]))) {
        static const QRegularExpression tag(QStringLiteral("\\$[A-Za-z_0-9]*\\$"));
        const QRegularExpressionMatch m = tag.match(sql, i, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch())
            return until(m.captured(), i + m.capturedLength());
    }
    return i;
}

bool startsTrigger(const QString& statement)
{
    // Anchored at the start of the statement, so TRIGGER elsewhere, as in DROP TRIGGER, opens no
    // body.
    static const QRegularExpression trigger(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch();
}

} // namespace

QStringList splitSqlStatements(const QString& batch)
{
    QStringList statements;
    qsizetype start = 0;
    bool inTrigger = false;
    int blockDepth = 0; // BEGIN/CASE ... END inside a trigger body
    auto finish = [&](qsizetype end) {
        const QString statement = batch.mid(start, end - start).trimmed();
        if (!statement.isEmpty())
            statements << statement;
        start = end + 1;
        inTrigger = false;
        blockDepth = 0;
    };
    qsizetype i = 0;
    while (i < batch.size()) {
        const qsizetype skipped = skipQuotedRun(batch, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = batch[i];
        if (c.isLetter() || c == u'_') {
            qsizetype end = i;
            // The whole word is read, so names such as BEGINNING or ENDED are not counted.
            while (end < batch.size() && isWordChar(batch[end]))
                ++end;
            const QStringView word = QStringView(batch).mid(i, end - i);
            if (word.compare(u"TRIGGER", Qt::CaseInsensitive) == 0)
                inTrigger = inTrigger || startsTrigger(batch.mid(start, end - start));
            else if (inTrigger) {
                if (word.compare(u"BEGIN", Qt::CaseInsensitive) == 0 ||
                    word.compare(u"CASE", Qt::CaseInsensitive) == 0)
                    ++blockDepth;
                else if (word.compare(u"END", Qt::CaseInsensitive) == 0)
                    --blockDepth;
            }
            i = end;
            continue;
        }
        // In "CREATE TRIGGER t ... BEGIN UPDATE b SET x = 1; END;" the first ";" comes at depth 1
        // and is kept. END brings the depth back to 0, and the second ";" ends the statement.
        if (c == u';' && blockDepth <= 0)
            finish(i);
        ++i;
    }
    // Text after the last semicolon still forms a statement.
    finish(batch.size());
    return statements;
}

bool RunSqlScriptFile(Connection& conn, const QString& file, QString* error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("The File%1 not exist!").arg(file);
        return false;
    }
    QTextStream stream(&in);
    const QStringList batches = readBatches(stream);
    try {
        // The commit is reached only when every statement ran; a DbError skips it and leads to the
        // false return with its message.
        Transaction t(conn);
        for (const QString& batch : batches)
            for (const QString& statement : splitSqlStatements(batch))
                conn.exec(statement);
        t.commit();
    } catch (const DbError& e) {
        if (error)
            *error = QStringLiteral("The SQL sentence has solecism! Reason: ") + e.message();
        return false;
    }
    return true;
}
