/*
 * Holds run-time messages as pairs of a key and a built-in Russian text, and hands out the current
 * text for a key. testerText goes through testerStrRes, so the table exists before the first
 * look-up, whoever makes it.
 */
#include "tester/core/TesterMessages.h"

MessageRegistry &testerStrRes()
{
    // Created on the first call and shared from then on, so replaced texts stay in force for the
    // run. sTestFileNotFound and sNoQuestions end in a line break, so whatever a caller appends
    // starts on a new line.
    static MessageRegistry registry(
        QStringLiteral("UStrRes"),
        {
            {QStringLiteral("sLanguageNextStart"),
             QStringLiteral("Язык интерфейса сменится при следующем запуске программы.")},
            {QStringLiteral("sPreview"), QStringLiteral("Предпросмотр")},
            {QStringLiteral("sPreviewEducation"), QStringLiteral("обучение")},
            {QStringLiteral("sPreviewControl"), QStringLiteral("контроль")},
            {QStringLiteral("sPreviewNotRecorded"), QStringLiteral("): результат нигде не записывается")},
            {QStringLiteral("sEducationInfo"), QStringLiteral("Обучение")},
            {QStringLiteral("sControlInfo"), QStringLiteral("Контрольное тестирование.<br>Тестируемый: ")},
            {QStringLiteral("sTestFileNotFound"), QStringLiteral("Указанный файл теста не найден:\n\r")},
            {QStringLiteral("sErrorCaption"), QStringLiteral("Ошибка")},
            {QStringLiteral("sNoQuestions"), QStringLiteral("В тесте нет ни одного вопроса, пройти его нельзя:\n")},
            {QStringLiteral("sEducationForbidden"),
             QStringLiteral("Режим обучения для данного теста запрещен.\n\rХотите начать тестирование в режиме контроля?")},
            {QStringLiteral("sControlOnly"), QStringLiteral("Только режим контроля")},
            {QStringLiteral("sRetakeLocked"),
             QStringLiteral("Вы уже проходили данный тест. Для повторного запуска необходим пароль разблокировки.")},
        });
    return registry;
}

// The name must match a key of the table letter for letter, for example "sPreview".
QString testerText(const char *name)
{
    return testerStrRes().text(QString::fromLatin1(name));
}
