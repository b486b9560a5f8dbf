/*
 * Hashes and verifies operator passwords with PBKDF2 over HMAC-SHA256. hash draws a fresh 16-byte
 * salt and stores the iteration count, salt and derived key in a '$'-separated string. verify
 * parses that string and derives a key of the stored length with the stored parameters. It then
 * compares every byte.
 */
#include "base/password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {
constexpr int DefaultIterations = 120000;
constexpr int HashLength = 32;
const QString Prefix = QStringLiteral("pbkdf2-sha256");
} // namespace

QByteArray Password::pbkdf2Sha256(const QByteArray& password, const QByteArray& salt,
                                  int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each block yields 32 bytes. Its 4-byte block number is written most significant byte first
    // and appended to the salt.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char(block >> 24);
        counter[1] = char(block >> 16);
        counter[2] = char(block >> 8);
        counter[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Each round MACs the previous round's output and XORs it into the block, so the cost
        // grows with the iteration count.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    // Blocks are whole 32-byte pieces, so the surplus beyond length is cut off.
    return out.left(length);
}

QString Password::hash(const QString& plain)
{
    QByteArray salt(16, '\0');
    // Four 32-bit random values fill exactly the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    const QByteArray derived = pbkdf2Sha256(plain.toUtf8(), salt, DefaultIterations, HashLength);
    // The result has the form "pbkdf2-sha256$120000$<salt>$<hash>" in base64, which is the shape
    // verify expects.
    return QStringList{Prefix, QString::number(DefaultIterations),
                       QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derived.toBase64())}
        .join(u'$');
}

bool Password::verify(const QString& plain, const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    // Any other prefix or field count is rejected without deriving anything.
    if (parts.size() != 4 || parts[0] != Prefix)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A count outside 1..10000000 is refused, which bounds the work a stored string can ask for.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty stored hash is refused, since an empty comparison would otherwise succeed.
    if (expected.isEmpty())
        return false;
    const QByteArray actual = pbkdf2Sha256(plain.toUtf8(), salt, iterations, expected.size());
    // Differences are gathered over every byte with no early exit, so the time taken does not
    // depend on where the first mismatch is.
    unsigned char diff = 0;
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return diff == 0;
}
