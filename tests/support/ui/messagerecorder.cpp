#include "support/ui/messagerecorder.h"

// Installs a handler that records every box and answers questions, and keeps the handler it
// replaces so the destructor can put it back.
MessageRecorder::MessageRecorder()
{
    m_previous = Messages::setHandler([this](const Messages::Box& box) {
        boxes << box;
        if (box.kind != Messages::Kind::Question)
            return true;
        // A question with no queued answer gets false.
        return answers.isEmpty() ? false : answers.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    Messages::setHandler(m_previous);
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Messages::Box& b : boxes)
        out << b.text;
    return out;
}

QString MessageRecorder::lastText() const
{
    return boxes.isEmpty() ? QString() : boxes.last().text;
}
