/*
 * Stands in for real dialogs: a request is first recorded as a box, then answered from the front
 * of its queue. Questions, passwords, input boxes and file dialogs have separate queues, so only
 * the order within a queue matters. ScopedScriptedMessages installs such a service and restores
 * the earlier one when it ends.
 */
#include "ui/ScriptedMessageService.h"

#include <QStringList>

namespace ui {

void ScriptedMessageService::show(Icon icon, const QString &text, const QString &caption)
{
    m_boxes.append({Kind::Message, icon, captionOrTitle(caption), text});
}

Answer ScriptedMessageService::ask(Buttons buttons, Icon icon, const QString &text, const QString &caption)
{
    m_boxes.append({Kind::Question, icon, captionOrTitle(caption), text});
    if (m_answers.isEmpty()) {
        ++m_unexpected;
        // The same answer as closing the box without a button: the last one of the set.
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
    return m_answers.dequeue();
}

std::optional<QString> ScriptedMessageService::askPassword(const QString &caption)
{
    // The caption is recorded as given, not replaced by the application's title, because an empty
    // one means the dialog's own.
    m_boxes.append({Kind::Password, Icon::Question, caption, QString()});
    if (m_passwords.isEmpty()) {
        ++m_unexpected;
        return std::nullopt;
    }
    return m_passwords.dequeue();
}

std::optional<QString> ScriptedMessageService::takeQueued(QQueue<std::optional<QString>> &queue)
{
    // Only an empty queue counts as unexpected. A queued nothing is a planned cancellation and is
    // returned without raising the count.
    if (queue.isEmpty()) {
        ++m_unexpected;
        return std::nullopt;
    }
    return queue.dequeue();
}

std::optional<QString> ScriptedMessageService::askText(const QString &caption, const QString &prompt,
                                                       const QString &text)
{
    m_boxes.append({Kind::Text, Icon::None, captionOrTitle(caption), prompt});
    m_shownTexts.append(text);
    return takeQueued(m_textAnswers);
}

std::optional<QString> ScriptedMessageService::askOpenFile(const QString &title, const QString &filter,
                                                           const QString &folder)
{
    m_boxes.append({Kind::OpenFile, Icon::None, title, filter, folder});
    return takeQueued(m_files);
}

std::optional<QString> ScriptedMessageService::askSaveFile(const QString &title, const QString &filter,
                                                           const QString &, const QString &folder)
{
    m_boxes.append({Kind::SaveFile, Icon::None, title, filter, folder});
    return takeQueued(m_files);
}

QStringList ScriptedMessageService::texts() const
{
    QStringList result;
    for (const Box &box : m_boxes)
        result.append(box.text);
    return result;
}

// The raw pointer must be initialised first, as the next initialiser wraps it and hands its
// ownership to setMessageService(). It is valid only while that service stays installed.
ScopedScriptedMessages::ScopedScriptedMessages()
    : m_service(new ScriptedMessageService)
    , m_previous(setMessageService(std::unique_ptr<MessageService>(m_service)))
{
}

ScopedScriptedMessages::~ScopedScriptedMessages()
{
    // The scripted service comes back as the return value, which is dropped, so it is destroyed
    // here.
    setMessageService(std::move(m_previous));
}

}  // namespace ui
