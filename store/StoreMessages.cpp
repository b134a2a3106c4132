/*
 * Keeps the Russian texts about the results database, its archives and result files under fixed
 * keys. storeStrRes builds the registry on its first call and hands out that one object, and
 * storeText looks a key up in it. Whatever a program does through the returned reference is done
 * to the same object that storeText reads.
 */
#include "store/StoreMessages.h"

// The reference isn't const and stays valid until the program's static objects are destroyed. A
// caller may keep it, but must not use it from the destructor of a static object that may outlive
// the registry.
MessageRegistry &storeStrRes()
{
    // A static local is built once, on the first call, even when several threads make that call
    // together, so other static objects can use it during start-up. The numbered places %1, %2 and
    // %3 match QString::arg, and a changed text must keep each number's meaning: in
    // sNoFreeResultName the folder is %2 and the file name %1, though the folder comes first.
    // Texts such as sEntryIsLink begin in lower case and have no full stop, so that they can stand
    // inside a longer sentence.
    static MessageRegistry registry(QStringLiteral("UStoreStrRes"), {
        {QStringLiteral("sDBCantPrepare"), QStringLiteral("Невозможно подготовить базу данных к работе")},
        {QStringLiteral("sDBAddInfoFailed"), QStringLiteral("Ошибка дозаписи в БД.")},
        {QStringLiteral("sArchiveDamaged"), QStringLiteral("Обнаружена ошибка в архиве. Попытайтесь повторить операцию.")},
        {QStringLiteral("sDatabaseFolderMissing"), QStringLiteral("Папка базы данных %1 не существует.")},
        {QStringLiteral("sTableNotRead"), QStringLiteral("Не удалось прочитать таблицу %1")},
        {QStringLiteral("sNoTablesInFolder"), QStringLiteral("В папке %1 нет таблиц базы данных (*.d).")},
        {QStringLiteral("sArchiveNotWritten"), QStringLiteral("Не удалось записать архив %1.")},
        {QStringLiteral("sArchiveNotRead"), QStringLiteral("Не удалось прочитать архив %1")},
        {QStringLiteral("sArchiveUnreadable"), QStringLiteral("Файл %1 повреждён или не является zip-архивом.")},
        {QStringLiteral("sArchiveNoTables"), QStringLiteral("В архиве %1 нет таблиц базы данных (*.d).")},
        {QStringLiteral("sEntryRefused"), QStringLiteral("Элемент архива «%1» отклонён: %2.")},
        {QStringLiteral("sEntryIsLink"), QStringLiteral("это ссылка")},
        {QStringLiteral("sEntryNotBareName"), QStringLiteral("это не простое имя файла")},
        {QStringLiteral("sEntryNotFileName"), QStringLiteral("это не имя файла")},
        {QStringLiteral("sEntryTwice"), QStringLiteral("имя встречается дважды")},
        {QStringLiteral("sEntryNotATable"), QStringLiteral("Элемент архива «%1» не является исправной таблицей.")},
        {QStringLiteral("sEntryForeignTable"), QStringLiteral("Элемент архива «%1» не является таблицей базы результатов: %2")},
        {QStringLiteral("sNothingReplaced"), QStringLiteral("ни одна таблица не заменена")},
        {QStringLiteral("sReplacedBefore"), QStringLiteral("до сбоя заменены: %1")},
        {QStringLiteral("sArchiveTooLarge"),
         QStringLiteral("Архив %1 не является откатом базы данных: его таблицы заняли бы %2 МБ, а архив такого "
                        "размера может содержать не более %3 МБ. Архив не распакован.")},
        {QStringLiteral("sLearnerNotFound"), QStringLiteral("Тестируемый не найден в базе: %1")},
        {QStringLiteral("sNotAResultFile"),
         QStringLiteral("Файл %1 не является полным файлом результатов тестирования (%2). База данных не изменена.")},
        {QStringLiteral("sAddToDatabaseQuestion"), QStringLiteral("Добавить информацию в БД?")},
        {QStringLiteral("sCreateRecordQuestion"),
         QStringLiteral("Запись в БД о данном тестировании отсутствует.\r\nСоздать запись?")},
        {QStringLiteral("sImportFinished"), QStringLiteral("Тест завершен: ")},
        {QStringLiteral("sImportLearner"), QStringLiteral("Тестируемый: ")},
        {QStringLiteral("sImportDate"), QStringLiteral("Дата: ")},
        {QStringLiteral("sImportTestName"), QStringLiteral("Название теста: ")},
        {QStringLiteral("sResultBytesFollow"), QStringLiteral("за последней записью файла следуют лишние байты")},
        {QStringLiteral("sResultNoDates"), QStringLiteral("время начала или окончания не является датой")},
        {QStringLiteral("sNoFreeResultName"), QStringLiteral("В папке %2 нет свободного имени файла для %1")},
        {QStringLiteral("sLockFailed"), QStringLiteral("Не удалось заблокировать папку базы данных %1")},
        {QStringLiteral("sLockIsFolder"),
         QStringLiteral("Не удалось заблокировать папку базы данных %1: на месте файла блокировки %2 находится папка")},
        {QStringLiteral("sLockedByOther"), QStringLiteral("Папка базы данных %1 занята другой программой")},
        {QStringLiteral("sFileNotWritten"), QStringLiteral("Ошибка записи файла %1: %2")},
        {QStringLiteral("sTableChangedMeanwhile"), QStringLiteral("Таблицу %1 тем временем изменила другая программа")},
        {QStringLiteral("sAllowedUnlimited"), QStringLiteral("без ограничения")},
        {QStringLiteral("sAllowedMinutes"), QStringLiteral("%1 мин")},
        {QStringLiteral("sAllowedMinutesSeconds"), QStringLiteral("%1 мин %2 с")},
        {QStringLiteral("sAllowedPercent"), QStringLiteral("%1 %")},
        {QStringLiteral("sAllowedExtended"), QStringLiteral("%1 (+%2: %3)")},
    });
    return registry;
}

QString storeText(const char *name)
{
    // The key is taken as Latin-1 and must be one of those in storeStrRes, which the compiler
    // can't check. The text comes back with its numbered places unfilled; the caller adds the
    // values, for example 5 for the %1 of sAllowedMinutes to get «5 мин».
    return storeStrRes().text(QString::fromLatin1(name));
}
