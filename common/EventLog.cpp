/*
 * Keeps the log as a list of records in memory and rewrites the file from it after each new one.
 * open() loads the earlier records; each log() call on an open log then stamps and encodes a
 * record, appends it, drops the oldest beyond the size limit and saves. The free functions share
 * one log for the whole process: LogEvent does nothing before OpenEventLog or after CloseEventLog.
 */
#include "common/EventLog.h"

#include "common/Cp1251.h"
#include "common/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <memory>

EventLog::EventLog(QString filePath, Clock clock)
    : m_filePath(std::move(filePath))
    , m_clock(std::move(clock))
{
}

QString EventLog::fileNameFor(const QString &executablePath)
{
    const QFileInfo info(executablePath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place doesn't start an extension: "tool.exe" gives "tool.log", ".tool" gives
    // ".tool.log".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = executablePath.left(executablePath.size() - name.size());
    return folder + base + QStringLiteral(".log");
}

QByteArray EventLog::formatTime(const QDateTime &moment)
{
    QString text = QLocale::system().toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
    return cp1251::fromUnicode(text);
}

QByteArray EventLog::formatLine(const LogRecord &record)
{
    QByteArray title = record.title;
    title.replace(">", ">>");
    return '[' + record.time + ']' + title + '>' + record.description + "\r\n";
}

std::optional<LogRecord> EventLog::parseLine(const QByteArray &line)
{
    const qsizetype open = line.indexOf('[');
    if (open < 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(']', open + 1);
    if (close < 0)
        return std::nullopt;

    LogRecord record;
    record.time = line.mid(open + 1, close - open - 1);
    const QByteArray rest = line.mid(close + 1);
    // A doubled '>' belongs to the title and the first single one ends it: "a>>b>c" splits at
    // index 4 into "a>b" and "c".
    qsizetype split = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] != '>')
            continue;
        if (i + 1 < rest.size() && rest[i + 1] == '>') {
            ++i;
            continue;
        }
        split = i;
        break;
    }
    record.title = split < 0 ? rest : rest.left(split);
    record.title.replace(">>", ">");
    if (split >= 0)
        record.description = rest.mid(split + 1);
    return record;
}

void EventLog::open()
{
    // Has to come first: log() saves the whole list over the file, which would wipe records not
    // loaded. m_open is set before log(), which returns at once on a closed log.
    load();
    m_open = true;
    log(QStringLiteral("INITIALIZATION"), QString());
}

void EventLog::log(const QString &title, const QString &description)
{
    if (!m_open)
        return;
    append({formatTime(m_clock()), cp1251::fromUnicode(title), cp1251::fromUnicode(description)});
}

void EventLog::close()
{
    if (!m_open)
        return;
    // Logged while m_open is still true, or log() would drop it.
    log(QStringLiteral("TERMINATING"), QString());
    m_open = false;
}

void EventLog::load()
{
    m_records.clear();
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Lines that don't parse, such as the empty piece after the last line break, are skipped
        // and so vanish from the file at the next save.
        if (auto record = parseLine(line))
            m_records.append(std::move(*record));
    }
}

void EventLog::append(LogRecord record)
{
    m_records.append(std::move(record));
    trimToLimit();
    save();
}

void EventLog::trimToLimit()
{
    qsizetype sum = 0;
    qsizetype first = m_records.size();
    while (first > 0 && sum < kSizeLimit) {
        --first;
        sum += formatLine(m_records[first]).size();
    }
    if (first > 0)
        m_records.remove(0, first);
}

void EventLog::save() const
{
    QByteArray data;
    for (const LogRecord &record : m_records)
        data += formatLine(record);
    // Written in place, not through a temporary file: another copy of the program may hold it.
    QFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
}

namespace {

std::unique_ptr<EventLog> &theLog()
{
    static std::unique_ptr<EventLog> log;
    return log;
}

}  // namespace

void OpenEventLog()
{
    // Beside the program in a portable folder, in the user's own folder of an installed suite.
    const QString folder = layout::logFolder();
    // QFile doesn't create folders, so this one has to exist before the log is first saved.
    QDir().mkpath(folder);
    OpenEventLog(folder + QFileInfo(EventLog::fileNameFor(QCoreApplication::applicationFilePath())).fileName());
}

void OpenEventLog(const QString &logFilePath)
{
    theLog() = std::make_unique<EventLog>(logFilePath);
    theLog()->open();
}

void LogEvent(const QString &title, const QString &description)
{
    if (theLog())
        theLog()->log(title, description);
}

void CloseEventLog()
{
    if (theLog())
        theLog()->close();
    // Pointers handed out by currentEventLog() are invalid from here on.
    theLog().reset();
}

const EventLog *currentEventLog()
{
    return theLog().get();
}
