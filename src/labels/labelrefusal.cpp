/*
 * Holds the reason and the message, and passes the message to std::runtime_error as well.
 */
#include "labels/labelrefusal.h"

LabelRefusal::LabelRefusal(Reason reason, const QString& message)
    : std::runtime_error(message.toStdString()), m_reason(reason), m_message(message)
{
}
