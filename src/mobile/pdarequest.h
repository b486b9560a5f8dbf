#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct PdaPrintKind;

// One print request of a handheld terminal: a line holding the kind's character
// and the document number.
struct PdaRequest {
    const PdaPrintKind* kind = nullptr;
    QString orderNo;
};

// The longest document number a request may carry, as long as the column.
inline constexpr int MaxPdaOrderNoLength = 30;

// Reads a request line (its line end removed). An empty line is no request and
// no fault: nullopt with `fault` left empty. A line of an unknown kind, or whose
// number holds anything but letters, digits and "-_./", gives nullopt and the
// reason in `fault`, quoting the line harmlessly.
std::optional<PdaRequest> ParsePdaRequest(const QByteArray& line, QString& fault);

// A text received from the network as it may be shown in a log: undecodable
// bytes and control characters replaced, at most 40 characters.
QString LoggableText(const QByteArray& bytes);
