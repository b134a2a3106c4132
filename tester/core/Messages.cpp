/*
 * Holds the tester's messages as pairs of a key and a built-in Russian text, and looks them up by
 * key. Code elsewhere names a message only by its key through testerText, so a key renamed here
 * has to be renamed at each call as well. markText builds on the same look-up to put a text in
 * place of an absent mark.
 */
#include "tester/core/Messages.h"

MessageRegistry &testerStrRes()
{
    // Built on the first call; later calls return the same object, so a text replaced through the
    // reference shows up in later look-ups. Callers fill %1 and %2 with QString::arg, so a
    // replacement needs the same placeholders. Some entries are pieces of a longer message:
    // sDatabaseFolder begins with a line break because WindowPrompts appends it to a message, and
    // sKeyNotStorable ends with one because RetestKeyProblem puts its list of problems after it.
    static MessageRegistry registry(QStringLiteral("UStrRes"), {
        {QStringLiteral("sApplicationTitle"), QStringLiteral("Тестер")},
        {QStringLiteral("sNoAnswerChosen"), QStringLiteral("Вы не выделили ни одного ответа.")},
        {QStringLiteral("sMatchingHelp"),
         QStringLiteral("Для установления соответствия щелкните на элементе в правом списке, а затем на "
                        "элементе в левом списке.")},
        {QStringLiteral("sAnswerFont"), QStringLiteral("Шрифт %1 пт.")},
        {QStringLiteral("sChooseUserName"), QStringLiteral("Необходимо выбрать имя пользователя")},
        {QStringLiteral("sWrongUserPassword"), QStringLiteral("Введенный вами пароль не верен.")},
        {QStringLiteral("sNoUserName"), QStringLiteral("Вы должны ввести имя пользователя.")},
        {QStringLiteral("sUserExists"), QStringLiteral("Пользователь с такими данными уже существует.")},
        {QStringLiteral("sUserPasswordsDiffer"), QStringLiteral("Пароль и подтверждение не совпадают.")},
        {QStringLiteral("sTestFileNotFound"), QStringLiteral("Указанный файл теста не найден:\n\r")},
        {QStringLiteral("sErrorCaption"), QStringLiteral("Ошибка")},
        {QStringLiteral("sTestHasNoQuestions"), QStringLiteral("В тесте нет ни одного вопроса, пройти его нельзя:\n")},
        {QStringLiteral("sEducationForbidden"),
         QStringLiteral("Режим обучения для данного теста запрещен.\n\rХотите начать тестирование в режиме "
                        "контроля?")},
        {QStringLiteral("sControlOnly"), QStringLiteral("Только режим контроля")},
        {QStringLiteral("sRetestLocked"),
         QStringLiteral("Вы уже проходили данный тест. Для повторного запуска необходим пароль разблокировки.")},
        {QStringLiteral("sPreview"), QStringLiteral("Предпросмотр")},
        {QStringLiteral("sPreviewEducation"), QStringLiteral("обучение")},
        {QStringLiteral("sPreviewControl"), QStringLiteral("контроль")},
        {QStringLiteral("sPreviewNotRecorded"), QStringLiteral("): результат нигде не записывается")},
        {QStringLiteral("sEducationInfo"), QStringLiteral("Обучение")},
        {QStringLiteral("sControlInfo"), QStringLiteral("Контрольное тестирование.<br>Тестируемый: ")},
        {QStringLiteral("sExtraTime"), QStringLiteral("Дополнительное время: %1")},
        {QStringLiteral("sExtraPercent"), QStringLiteral("+%1 %")},
        {QStringLiteral("sExtraMinutes"), QStringLiteral("+%1 мин")},
        {QStringLiteral("sTeacherAddedTime"), QStringLiteral("Учитель добавил %1 мин.")},
        {QStringLiteral("sTeacherEnded"), QStringLiteral("Учитель завершил попытку.")},
        {QStringLiteral("sGoOnWithoutDatabase"),
         QStringLiteral("Тестирование продолжится; результат будет сохранён в файле и может быть добавлен "
                        "в базу позже.")},
        {QStringLiteral("sResultSavedInFile"),
         QStringLiteral("Результат сохранён в файле %1; администратор может добавить его в базу позже.")},
        {QStringLiteral("sDatabaseError"),
         QStringLiteral("Ошибка базы данных результатов.\nПапка базы данных: %1\nПричина: %2")},
        {QStringLiteral("sDatabaseFolder"), QStringLiteral("\nПапка базы данных: ")},
        {QStringLiteral("sTimeNotSet"), QStringLiteral("Не определено")},
        {QStringLiteral("sMarkError"), QStringLiteral("Ошибка выставления оценки")},
        {QStringLiteral("sHelpNoFount"), QStringLiteral("Не найден файл справки.")},
        {QStringLiteral("sLanguageNextStart"),
         QStringLiteral("Язык интерфейса сменится при следующем запуске программы.")},
        {QStringLiteral("sSettingsNotWritten"), QStringLiteral("Не удалось записать файл настроек:\n")},
        {QStringLiteral("sKeyNotInCodePage"),
         QStringLiteral("В коде есть знаки, которых нет в кодировке Windows-1251.")},
        {QStringLiteral("sKeyLettersForbidden"), QStringLiteral("Буквы %1 в коде использовать нельзя.")},
        {QStringLiteral("sKeyLettersAtEnds"), QStringLiteral("Буквы %1 не могут стоять в начале или в конце кода.")},
        {QStringLiteral("sKeySameLetterAtEnds"),
         QStringLiteral("Код не может начинаться и заканчиваться одной и той же буквой %1.")},
        {QStringLiteral("sKeyNotStorable"),
         QStringLiteral("Такой код разблокировки нельзя сохранить в файле настроек без изменений.\n")},
    });
    return registry;
}

// Fetches the text anew on each call and keeps no copy, so a caller that stores the result won't
// see a later replacement.
QString testerText(const char *name)
{
    // The key is widened as Latin-1, which suits the plain ASCII keys of the table.
    return testerStrRes().text(QString::fromLatin1(name));
}

// Only an absent mark is replaced: "5" comes back as "5", and a mark that is present but empty
// comes back empty. The substitute is an ordinary message, so it follows the language in use and
// is no fixed value to compare against.
QString markText(const std::optional<QString> &mark)
{
    return mark.value_or(testerText("sMarkError"));
}
