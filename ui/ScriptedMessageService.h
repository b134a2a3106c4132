#pragma once

#include "ui/MessageService.h"

#include <QQueue>
#include <QStringList>
#include <QVector>

namespace ui {

// Answers boxes from queues filled by a test and remembers every box that was asked for.
// A question or password prompt with nothing queued is answered No, Cancel or "cancelled"
// and counted in unexpected(), so the test can fail on it.
class ScriptedMessageService : public MessageService
{
public:
    enum class Kind { Message, Question, Password, Text, OpenFile, SaveFile };
    struct Box {
        Kind kind;
        Icon icon;
        QString caption;  // as shown: the application's title for an empty one
        QString text;
        QString folder;  // file dialogs: where they start, or the file name they offer
    };

    void show(Icon icon, const QString &text, const QString &caption) override;
    Answer ask(Buttons buttons, Icon icon, const QString &text, const QString &caption) override;
    std::optional<QString> askPassword(const QString &caption) override;
    // The box's text is the prompt (input box) or the filter (file dialogs).
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &text) override;
    std::optional<QString> askOpenFile(const QString &title, const QString &filter,
                                       const QString &folder) override;
    std::optional<QString> askSaveFile(const QString &title, const QString &filter,
                                       const QString &defaultSuffix, const QString &folder) override;

    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    // Nothing stands for a cancelled prompt.
    void queuePassword(std::optional<QString> password) { m_passwords.enqueue(std::move(password)); }

    // Nothing stands for a cancelled input box.
    void queueText(std::optional<QString> text) { m_textAnswers.enqueue(std::move(text)); }
    // Nothing stands for a cancelled file dialog; open and save dialogs share this queue.
    void queueFile(std::optional<QString> path) { m_files.enqueue(std::move(path)); }
    // The starting texts the input boxes were shown with, in order.
    const QStringList &shownTexts() const { return m_shownTexts; }

    const QVector<Box> &boxes() const { return m_boxes; }
    // The texts of all boxes, in order.
    QStringList texts() const;
    int unexpected() const { return m_unexpected; }
    int pendingAnswers() const
    {
        return int(m_answers.size() + m_passwords.size() + m_textAnswers.size() + m_files.size());
    }

private:
    std::optional<QString> takeQueued(QQueue<std::optional<QString>> &queue);

    QVector<Box> m_boxes;
    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_passwords;
    QQueue<std::optional<QString>> m_textAnswers;
    QQueue<std::optional<QString>> m_files;
    QStringList m_shownTexts;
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
