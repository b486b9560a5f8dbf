#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>

// Text for the label and scale software of the shop floor, which reads the
// Chinese Windows code page (GBK, code page 936) with CR LF line ends.
class AnsiLines
{
public:
    AnsiLines();
    // Appends the line and its CR LF; false (nothing appended) when a character
    // of it has no GBK code.
    bool append(const QString& line);
    const QByteArray& bytes() const { return m_bytes; }

private:
    QStringEncoder m_encoder;
    QByteArray m_bytes;
};

struct FileContent {
    QString path;
    QByteArray bytes;
};

// Replaces each file with its bytes, each file all at once: a file that could
// not be written keeps what it held. Every file is written out before the first
// replaces its old self, so most failures (a folder that refuses writing, a full
// disk) come before any file changed. Throws std::runtime_error naming the file
// that failed.
void ReplaceFiles(const QList<FileContent>& files);
