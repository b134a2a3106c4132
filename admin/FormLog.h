#pragma once

#include "common/EventLog.h"

#include <QString>

// Every window of the program writes "CREATE" when it is made and "DESTROY" when it goes, under
// its instance name; holding one of these as the first member does both.
class FormLog
{
public:
    explicit FormLog(QString title) : m_title(std::move(title)) { LogEvent(m_title, QStringLiteral("CREATE")); }
    ~FormLog() { LogEvent(m_title, QStringLiteral("DESTROY")); }
    FormLog(const FormLog &) = delete;
    FormLog &operator=(const FormLog &) = delete;

private:
    QString m_title;
};
