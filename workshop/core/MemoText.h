#pragma once

#include <QByteArray>
#include <QString>

// The texts of the editor's memos as the test file keeps them: Windows-1251 with CR LF line
// ends, as the Windows edition writes and expects. Stored texts read back with CR LF, LF or CR.
namespace memotext {

// A free text (a hint, a comment): its lines joined by CR LF, nothing added at the end.
QByteArray toStored(const QString &memo);
QString fromStored(const QByteArray &stored);

// A list of answers, one per line: every line ended by CR LF. Empty lines at the end are left
// out (a trailing Enter would add an empty answer); empty lines between items stay.
QByteArray listToStored(const QString &memo);
QString listFromStored(const QByteArray &stored);

}  // namespace memotext
