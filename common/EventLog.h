#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// The plain-text event log kept beside each program. Every record is one line
// "[time]title>description" in Windows-1251; a '>' in the title is doubled. The whole file is
// rewritten after every record and keeps the newest records up to the size limit.
struct LogRecord {
    QByteArray time;
    QByteArray title;
    QByteArray description;
};

class EventLog
{
public:
    static constexpr qsizetype kSizeLimit = 204800;
    using Clock = std::function<QDateTime()>;

    explicit EventLog(QString filePath, Clock clock = &QDateTime::currentDateTime);

    // Loads the records of earlier runs and writes "INITIALIZATION".
    void open();
    // Does nothing once the log is closed; a file that can't be written is ignored.
    void log(const QString &title, const QString &description);
    // Writes "TERMINATING" and stops logging.
    void close();

    bool isOpen() const { return m_open; }
    const QString &filePath() const { return m_filePath; }
    const QVector<LogRecord> &records() const { return m_records; }

    // The executable's path with its extension replaced by ".log" (or ".log" appended).
    static QString fileNameFor(const QString &executablePath);
    static QByteArray formatTime(const QDateTime &moment);
    static QByteArray formatLine(const LogRecord &record);
    static std::optional<LogRecord> parseLine(const QByteArray &line);

private:
    void load();
    void append(LogRecord record);
    void trimToLimit();
    void save() const;

    QString m_filePath;
    Clock m_clock;
    QVector<LogRecord> m_records;
    bool m_open = false;
};

// The program's own log, named after its executable.
void OpenEventLog();
void OpenEventLog(const QString &logFilePath);
void LogEvent(const QString &title, const QString &description = {});
void CloseEventLog();
// The open log of the program, or nullptr.
const EventLog *currentEventLog();
