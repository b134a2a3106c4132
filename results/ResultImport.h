#pragma once

#include "results/AdminDatabase.h"
#include "results/ResultFile.h"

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

// The whole record from the file's start, checked: nothing missing, nothing after the last
// entry, moments a calendar holds. Throws StreamError for a cut-short or foreign file.
ResultFileRecord ReadCheckedResultFile(QIODevice &file);

// The summary shown before a file is imported, with a line of its own when the learner number
// is not in the register. The whole file is read and checked first (StreamError); the device
// is left at its start. Admin asks it followed by sAddToDatabaseQuestion().
QString ReadCheckedImportSummary(QIODevice &file, AdminDatabase &database);

enum class ImportOutcome { Updated, Created, Declined, DatabaseUnavailable };

// Stores the attempt of an offline result file in "Tests.d": the row with its number is
// updated, or, once the user agrees, appended. A file without a number (a tester that could not
// reach the database) updates the row its earlier import made: the same learner with the same
// start and end. The whole file is read and checked before the
// database is touched, so a damaged or foreign file (StreamError) changes nothing. The learner
// number is stored as it stands, known in the register or not.
ImportOutcome ImportResultFile(QIODevice &file, AdminDatabase &database, ImportPrompts &prompts);

QString sAddToDatabaseQuestion();
QString sCreateRecordQuestion();
QString sLearnerNotFound(qint32 userId);
// What the administrator is told about a file that is no complete offline result file.
QString sNotAResultFile(const QString &path, const QString &detail);
