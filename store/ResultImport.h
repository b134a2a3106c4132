#pragma once

#include "store/AdminDatabase.h"

#include <QIODevice>
#include <QString>

// What the import asks of Admin's windows (or of the command line).
class ImportPrompts
{
public:
    virtual ~ImportPrompts() = default;
    virtual void showMessage(const QString &text) = 0;
    // "Запись в БД о данном тестировании отсутствует. Создать запись?"
    virtual bool confirmCreateRecord() = 0;
};

// The lines shown before an offline result file is imported; the device is left at its start.
// Throws StreamError when the file is too short for them.
QString ReadImportSummary(QIODevice &file);

enum class ImportOutcome { Updated, Created, Declined, DatabaseUnavailable };

// Stores the attempt of an offline result file in "Tests.d": the row with its number is
// updated, or, once the user agrees, appended. The whole file is read before the database is
// touched, so a damaged file (StreamError) changes nothing.
ImportOutcome ImportResultFile(QIODevice &file, AdminDatabase &database, ImportPrompts &prompts);

QString sCreateRecordQuestion();
