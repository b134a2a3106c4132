#pragma once

#include "ui/MessageService.h"

#include <QQueue>
#include <QVector>

namespace ui {

// Answers boxes from queues filled by a test and remembers every box that was asked for.
// A question or password prompt with nothing queued is answered No, Cancel or "cancelled"
// and counted in unexpected(), so the test can fail on it.
class ScriptedMessageService : public MessageService
{
public:
    enum class Kind { Message, Question, Password };
    struct Box {
        Kind kind;
        Icon icon;
        QString caption;  // as shown: the application's title for an empty one
        QString text;
    };

    void show(Icon icon, const QString &text, const QString &caption) override;
    Answer ask(Buttons buttons, Icon icon, const QString &text, const QString &caption) override;
    std::optional<QString> askPassword(const QString &caption) override;

    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    // Nothing stands for a cancelled prompt.
    void queuePassword(std::optional<QString> password) { m_passwords.enqueue(std::move(password)); }

    const QVector<Box> &boxes() const { return m_boxes; }
    // The texts of all boxes, in order.
    QStringList texts() const;
    int unexpected() const { return m_unexpected; }
    int pendingAnswers() const { return int(m_answers.size() + m_passwords.size()); }

private:
    QVector<Box> m_boxes;
    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_passwords;
    int m_unexpected = 0;
};

// Installs a scripted service for the life of a test and puts the previous one back.
class ScopedScriptedMessages
{
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages();
    ScopedScriptedMessages(const ScopedScriptedMessages &) = delete;
    ScopedScriptedMessages &operator=(const ScopedScriptedMessages &) = delete;

    ScriptedMessageService *operator->() const { return m_service; }
    ScriptedMessageService &operator*() const { return *m_service; }

private:
    ScriptedMessageService *m_service;
    std::unique_ptr<MessageService> m_previous;
};

}  // namespace ui
