#pragma once

#include <QString>
#include <QVector>
#include <functional>

// A set of named run-time messages with their built-in Russian texts, which a language file
// may replace by name at start.
class MessageRegistry
{
public:
    struct Message {
        QString name;
        QString text;
    };
    // Given a message's name and current text, returns the text to use.
    using Translation = std::function<QString(const QString &name, const QString &current)>;

    MessageRegistry(QString unitName, QVector<Message> messages);

    const QString &unitName() const { return m_unitName; }
    const QVector<Message> &messages() const { return m_messages; }
    // The current text; an unknown name is a programming error and gives the name itself.
    QString text(const QString &name) const;
    bool contains(const QString &name) const;
    void translate(const Translation &translation);
    void restoreBuiltIn();

private:
    QString m_unitName;
    QVector<Message> m_messages;
    QVector<Message> m_builtIn;
};

// Messages about test files and grading, shared by the editor and the tester.
MessageRegistry &typesStrRes();

// The header-writing failure, which has no message name and is never translated.
QString headerWriteErrorText();
