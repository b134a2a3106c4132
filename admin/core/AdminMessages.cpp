/*
 * Holds the built-in Russian texts of the admin program in one registry and hands them out by
 * name. The registry is built on the first request and shared from then on, so a text replaced in
 * it shows up in later look-ups. Callers go through adminText(), which turns a plain C name into
 * the registry's key.
 */
#include "admin/core/AdminMessages.h"

namespace admin {

// Returns a reference to the one registry, not a copy: whoever changes a text through it changes
// what adminText() gives to the whole program. A text fetched earlier is a separate QString and
// has to be fetched again to follow such a change.
MessageRegistry &adminStrRes()
{
    // The local static is built once, on the first call, and C++ makes that first call
    // thread-safe; this promise does not cover later changes of the registry. In each pair the
    // left string is the key that callers use, so renaming one means changing its callers too.
    // Markers such as %1 and %2 are places for values: "sResponsesHeading" takes the question's
    // number first and N second, and a replacement text has to keep both. A percent sign with no
    // digit after it, as in "Среднее, %", is plain text to QString::arg().
    static MessageRegistry registry(QStringLiteral("UStrRes"), {
        {QStringLiteral("sSecurityBreach"), QStringLiteral("Нарушена система безопасности.")},
        {QStringLiteral("sIncorrectOldPassword"),
         QStringLiteral("Введенный вами пароль не совпадает с существующим.\nПожалуйста повторите ввод")},
        {QStringLiteral("sIncorrectPasswordQ"),
         QStringLiteral("Пароль и подтверждение пароля не совпадают.\nПожалуйста повторите ввод")},
        {QStringLiteral("sIncorrectPassword"), QStringLiteral("Несоответствие пароля")},
        {QStringLiteral("sHelpNoFountCaption"),
         QStringLiteral("Онлайн-версия справки находится на сайте разработчика. Открыть сайт?")},
        {QStringLiteral("sHelpNoFount"), QStringLiteral("Не найден файл справки.")},
        {QStringLiteral("sNoInfoText"), QStringLiteral("Неизвестен")},
        {QStringLiteral("sCantPrepareDB"),
         QStringLiteral("Невозможно подготовить базу данных к работе.\nВозможно она повреждена.\n"
                        "Используйте пункт меню 'База данных' > 'Восстановить из отката'\n"
                        "Для восстановления базы из резервной копии.")},
        {QStringLiteral("sCantPrepareDBShort"), QStringLiteral("Невозможно подготовить базу данных к работе.")},
        {QStringLiteral("sGroupNameEmpty"), QStringLiteral("Имя группы не должно быть пустым.")},
        {QStringLiteral("sGroupExists"), QStringLiteral("Группа с таким именем уже существует.")},
        {QStringLiteral("sDeleteCaption"), QStringLiteral("Подтверждение удаления")},
        {QStringLiteral("sDeleteGroupQuestion"),
         QStringLiteral("Вы действительно хотите удалить данную группу?\n"
                        "При этом вся информация о пользователях этой группы также будет уничтожена.")},
        {QStringLiteral("sDeleteGroupFailed"), QStringLiteral("При удалении группы возникла непредвиденная ошибка.")},
        {QStringLiteral("sNoUserGroup"), QStringLiteral("Вы должны указать группу пользователя.")},
        {QStringLiteral("sNoUserName"), QStringLiteral("Вы должны ввести имя пользователя.")},
        {QStringLiteral("sUserExists"), QStringLiteral("Пользователь с такими данными уже существует.")},
        {QStringLiteral("sUserPasswordsDiffer"), QStringLiteral("Пароль и подтверждение не совпадают.")},
        {QStringLiteral("sEmptyPasswordHint"),
         QStringLiteral("Если оставить оба поля пароля пустыми, пароль пользователя будет снят.")},
        {QStringLiteral("sDeleteUserQuestion"),
         QStringLiteral("Вы действительно хотите удалить этого пользователя?\n"
                        "При этом вся информация о пройденых им тестах будет уничтожена.")},
        {QStringLiteral("sDeleteUserFailed"),
         QStringLiteral("При удалении пользователя возникла непредвиденная ошибка.")},
        {QStringLiteral("sNoUserNames"), QStringLiteral("Вы должны ввести имена пользователей.")},
        {QStringLiteral("sAuthCaption"), QStringLiteral("Аутентификация")},
        {QStringLiteral("sImportRecordCaption"), QStringLiteral("Запись")},
        {QStringLiteral("sArchiveFilter"), QStringLiteral("ZIP-архив базы данных|*.zip|Все файлы|*.*")},
        {QStringLiteral("sBackupTitle"), QStringLiteral("Создать резервную копию базы данных")},
        {QStringLiteral("sRestoreTitle"), QStringLiteral("Восстановить базу данных из резервной копии")},
        {QStringLiteral("sImportTitle"), QStringLiteral("Добавить результаты из файла")},
        {QStringLiteral("sImportFilter"), QStringLiteral("Файлы результатов (dat)|*.dat|Все файлы|*.*")},
        {QStringLiteral("sCantWriteFile"), QStringLiteral("Невозможно записать файл \"%1\".")},
        {QStringLiteral("sProgramChoiceTitle"), QStringLiteral("Открытие")},
        {QStringLiteral("sProgramFilter"), QStringLiteral("Программы|*.exe|Все файлы|*.*")},
        {QStringLiteral("sSheetSaved"), QStringLiteral("Таблица сохранена в файле %1")},
        {QStringLiteral("sChooseAttempt"), QStringLiteral("Выберите тест в списке пройденных тестов.")},
        {QStringLiteral("sChooseLearner"), QStringLiteral("Выберите тестируемого в списке пользователей.")},
        {QStringLiteral("sChooseAnalysisTest"), QStringLiteral("Выберите тест.")},
        {QStringLiteral("sNoFinishedAttempts"), QStringLiteral("Завершенных попыток этого теста не найдено.")},
        {QStringLiteral("sCalculateFirst"), QStringLiteral("Сначала рассчитайте анализ: кнопка \"Рассчитать\".")},
        {QStringLiteral("sUnreadableAttempts"), QStringLiteral("<p>Попыток с нечитаемыми ответами: %1 (не учтены)</p>")},
        {QStringLiteral("sResponsesHint"), QStringLiteral("Ответы: выберите вопрос в таблице")},
        {QStringLiteral("sResponsesHeading"), QStringLiteral("Ответы на вопрос № %1 (N = %2)")},
        {QStringLiteral("sWorkbookTitle"), QStringLiteral("Экспорт в Excel")},
        {QStringLiteral("sWorkbookFilter"), QStringLiteral("Книга Excel (*.xlsx)|*.xlsx")},
        {QStringLiteral("sChartResults"), QStringLiteral("Распределение результатов, % верных ответов")},
        {QStringLiteral("sChartAttempts"), QStringLiteral("Попыток")},
        {QStringLiteral("sChartPercent"), QStringLiteral("% верных (начало интервала)")},
        {QStringLiteral("sChartItems"), QStringLiteral("Лёгкость и дискриминация вопросов")},
        {QStringLiteral("sItemNumber"), QStringLiteral("№")},
        {QStringLiteral("sItemQuestion"), QStringLiteral("Вопрос")},
        {QStringLiteral("sItemFacility"), QStringLiteral("Лёгкость, %")},
        {QStringLiteral("sItemDiscrimination"), QStringLiteral("Дискриминация")},
        {QStringLiteral("sItemTopWrong"), QStringLiteral("Частый неверный ответ")},
        {QStringLiteral("sItemShare"), QStringLiteral("Доля, %")},
        {QStringLiteral("sItemFlag"), QStringLiteral("Отметка")},
        {QStringLiteral("sResponseAnswer"), QStringLiteral("Ответ")},
        {QStringLiteral("sResponseCount"), QStringLiteral("Количество")},
        {QStringLiteral("sResponseRight"), QStringLiteral("Верно")},
        {QStringLiteral("sYes"), QStringLiteral("да")},
        {QStringLiteral("sNo"), QStringLiteral("нет")},
        {QStringLiteral("sSummaryAttempts"), QStringLiteral("Попыток")},
        {QStringLiteral("sSummaryMean"), QStringLiteral("Среднее, %")},
        {QStringLiteral("sSummaryMedian"), QStringLiteral("Медиана, %")},
        {QStringLiteral("sSummarySd"), QStringLiteral("Стандартное отклонение, %")},
        {QStringLiteral("sSummaryAlpha"), QStringLiteral("Альфа Кронбаха (KR-20)")},
        {QStringLiteral("sSummaryAlphaAttempts"), QStringLiteral("Попыток со всеми вопросами")},
        {QStringLiteral("sFlagTooEasy"), QStringLiteral("слишком лёгкий")},
        {QStringLiteral("sFlagTooHard"), QStringLiteral("слишком трудный")},
        {QStringLiteral("sFlagCheckKey"), QStringLiteral("проверьте ключ")},
    });
    // The static lives until the program ends, so the reference stays valid for callers that keep
    // it. Code that runs during the destruction of other statics must not count on it.
    return registry;
}

// Looks the text up anew on each call and keeps no copy here. Markers come back unfilled: for
// "sCantWriteFile" the caller still has to put the file's name in place of %1. File filters come
// back as descriptions and patterns separated by '|', and "sUnreadableAttempts" carries its own
// paragraph tags, so it belongs in rich text.
QString adminText(const char *name)
{
    // The name is read as Latin-1, which suits the plain ASCII keys of the registry. It has to be
    // a valid string ending in a zero byte and spelled as in the list.
    return adminStrRes().text(QString::fromLatin1(name));
}

}  // namespace admin
