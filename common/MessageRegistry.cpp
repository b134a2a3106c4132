/*
 * Holds each set of messages twice: a current list that translations change and a built-in list
 * that stays as constructed. Look-ups by name search the current list from the front, and
 * restoring copies the built-in list over it. typesStrRes() returns one shared registry, so a
 * translation applied to it is seen by all its callers.
 */
#include "common/MessageRegistry.h"

#include "common/EventLog.h"

// The list is copied before it is moved from, because members are initialised in the order the
// class declares them; m_messages must stay declared ahead of m_builtIn.
MessageRegistry::MessageRegistry(QString unitName, QVector<Message> messages)
    : m_unitName(std::move(unitName))
    , m_messages(messages)
    , m_builtIn(std::move(messages))
{
}

QString MessageRegistry::text(const QString &name) const
{
    for (const Message &message : m_messages) {
        if (message.name == name)
            return message.text;
    }
    // The assertion acts only in builds that have assertions on; in others the name itself appears
    // as the text.
    Q_ASSERT_X(false, "MessageRegistry::text", qPrintable(name));
    return name;
}

bool MessageRegistry::contains(const QString &name) const
{
    for (const Message &message : m_messages) {
        if (message.name == name)
            return true;
    }
    return false;
}

void MessageRegistry::translate(const Translation &translation)
{
    LogEvent(m_unitName, QStringLiteral("TRANSLATING"));
    // The callback is given the current text, so a second translation without restoreBuiltIn()
    // between starts from the texts of the first.
    for (Message &message : m_messages)
        message.text = translation(message.name, message.text);
}

void MessageRegistry::restoreBuiltIn()
{
    // This must stay a copy, since m_builtIn is needed again for the next restore.
    m_messages = m_builtIn;
}

MessageRegistry &typesStrRes()
{
    // Some texts have "%s" places and others "%1": formatMessage fills the first kind and leaves
    // the second as it stands, so each text needs the matching way of filling.
    static MessageRegistry registry(
        QStringLiteral("UTypesStrRes"),
        {
            {"sYourMark", "Ваша оценка:"},
            {"sErrorReadFileHeader", "Ошибка при чтении заголовка файла."},
            {"sUnknownError", "Произошла непредвиденная ошибка чтения заголовка теста."},
            {"sIDError",
             "Идентификатор файла (%s) не совпадает с программным (%s). Возможно файл поврежден "
             "или не является файлом теста."},
            {"sVersionError", "Версия теста (%s) не поддерживается ни одним из имеющихся загрузчиков."},
            {"sCriteriesLost", "Информация о критериях оценки утеряна."},
            {"sConvertError",
             "Конвертация не произведена. Не существует алгоритма конвертации данного формата в "
             "указанный вами."},
            {"sIncorrectPassword", "Пароль не верен"},
            {"sMarkBest", "Отлично (5)"},
            {"sMarkGood", "Хорошо (4)"},
            {"sMarkNorm", "Удовлетворительно (3)"},
            {"sMarkBad", "Неудовлетворительно (2)"},
            {"sMarkWorst", "Неудовлетворительно (1)"},
            {"sCriteriesConverted", "Критерии оценки были конвертированы в новый формат"},
            {"sStreamEndsEarly", "Ошибка чтения потока: данные обрываются"},
            {"sStreamLengthBeyondEnd", "Ошибка чтения потока: длина %1 байт больше оставшихся %2 байт"},
            {"sStreamNumberTooLong", "Ошибка чтения потока: число длиннее пяти байт"},
        });
    return registry;
}

QString headerWriteErrorText()
{
    return QStringLiteral("Ошибка при записи заголовка файла.");
}
