#pragma once

#include <QString>
#include <stdexcept>

// Why the label list could not be printed or written out; nothing was printed
// or written. The message is for the operator, shown as a hint.
class LabelRefusal : public std::runtime_error
{
public:
    enum class Reason {
        EmptyList,      // nothing to write
        LabelCount,     // a quantity that is not a whole number of labels in range
        Price,          // a price that is not a number
        CodeLength,     // scale files need goods codes of five characters
        CodeNotNumber,  // ... which are digits
        PriceField,     // a price the scale record's fixed-width field cannot hold
        Separator,      // a goods name holding the scale record's separator or a line break
        Encoding,       // text the scale software's character set cannot hold
        NoRecordFormat, // the scale type has no record format
    };

    LabelRefusal(Reason reason, const QString& message);

    Reason reason() const { return m_reason; }
    const QString& message() const { return m_message; }

private:
    Reason m_reason;
    QString m_message;
};
