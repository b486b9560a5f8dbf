/*
 * Produces GBK-encoded, CR LF-terminated text and replaces files all at once. AnsiLines encodes
 * each line with the one encoder it fetches at construction and keeps the bytes in memory.
 * ReplaceFiles writes every file through QSaveFile before it commits any of them.
 */
#include "labels/ansitext.h"

#include <QSaveFile>
#include <QStringEncoder>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

QStringEncoder gbkEncoder()
{
    QStringEncoder encoder("GBK");
    // Qt's own codecs know no GBK; the ICU build of Debian does.
    if (!encoder.isValid())
        throw std::runtime_error("this Qt build can not write GBK text");
    return encoder;
}

[[noreturn]] void failed(const QSaveFile& file)
{
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
}

} // namespace

AnsiLines::AnsiLines() : m_encoder(gbkEncoder()) {}

bool AnsiLines::append(const QString& line)
{
    const QByteArray encoded = m_encoder.encode(line);
    if (m_encoder.hasError()) {
        // Clears the encoder's error state so the next line is judged on its own; the failed
        // line's bytes are dropped.
        m_encoder.resetState();
        return false;
    }
    m_bytes += encoded;
    m_bytes += "\r\n";
    return true;
}

void ReplaceFiles(const QList<FileContent>& files)
{
    std::vector<std::unique_ptr<QSaveFile>> open;
    for (const FileContent& content : files) {
        auto file = std::make_unique<QSaveFile>(content.path);
        if (!file->open(QIODevice::WriteOnly) ||
            file->write(content.bytes) != content.bytes.size() || !file->flush())
            failed(*file);
        open.push_back(std::move(file));
    }
    // Commits only after every file was written and flushed. When a write throws first, the
    // uncommitted QSaveFile objects are destroyed and their temporary files discarded.
    for (const auto& file : open)
        if (!file->commit())
            failed(*file);
}
