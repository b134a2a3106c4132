#include "store/StoreMessages.h"

MessageRegistry &storeStrRes()
{
    static MessageRegistry registry(QStringLiteral("UStoreStrRes"), {
        {QStringLiteral("sDBCantPrepare"), QStringLiteral("Невозможно подготовить базу данных к работе")},
        {QStringLiteral("sDBAddInfoFailed"), QStringLiteral("Ошибка дозаписи в БД.")},
        {QStringLiteral("sArchiveDamaged"), QStringLiteral("Обнаружена ошибка в архиве. Попытайтесь повторить операцию.")},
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
    });
    return registry;
}

QString storeText(const char *name)
{
    return storeStrRes().text(QString::fromLatin1(name));
}
