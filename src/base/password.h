#pragma once

#include <QByteArray>
#include <QString>

// Operator passwords are stored as "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64), never in plain text.
namespace Password {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length);
QString hash(const QString& plain);
// Constant-time comparison against a stored hash; false for anything malformed.
bool verify(const QString& plain, const QString& stored);

} // namespace Password
