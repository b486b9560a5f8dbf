/*
 * Checks the password helpers: PBKDF2 against a fixed vector, salting of stored hashes, and
 * verification that rejects a wrong case, an empty password, plain text and malformed stored
 * values.
 */
#include "base/password.h"

#include <QtTest>

class TestPassword : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pbkdf2MatchesPublishedVector()
    {
        // PBKDF2-HMAC-SHA256, password "passwd", salt "salt", 1 iteration, 64 bytes.
        QCOMPARE(Password::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    }
    // The two hashes of the same input differ, which shows a fresh salt each time; the input
    // contains a quote and non-ASCII text.
    void hashIsSaltedAndVerifies()
    {
        const QString a = Password::hash(QStringLiteral("O'Brien 密码"));
        const QString b = Password::hash(QStringLiteral("O'Brien 密码"));
        QVERIFY(a != b);
        QVERIFY(!a.contains(QStringLiteral("O'Brien")));
        QVERIFY(Password::verify(QStringLiteral("O'Brien 密码"), a));
        QVERIFY(!Password::verify(QStringLiteral("o'brien 密码"), a));
        QVERIFY(!Password::verify(QString(), a));
    }
    void plainOrMalformedStoredValuesNeverMatch()
    {
        // Each value is verified against itself, so a plain-text stored value equal to the
        // password must still fail; the malformed ones have a zero or non-numeric second field or
        // an empty last field.
        for (const char* stored : {"secret", "", "pbkdf2-sha256$0$AA==$AA==",
                                   "pbkdf2-sha256$1000$AA==$", "pbkdf2-sha256$x$AA==$AA=="})
            QVERIFY2(!Password::verify(QLatin1String(stored), QLatin1String(stored)), stored);
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
