#pragma once

#include "ui/framework/messages.h"

#include <QList>
#include <QStringList>

// Records every message box; questions are answered from a queue (No when empty).
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    QList<Messages::Box> boxes;
    QList<bool> answers;

    QStringList texts() const;
    QString lastText() const;
    void clear() { boxes.clear(); }

private:
    Messages::Handler m_previous;
};
