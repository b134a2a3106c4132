/*
 * Keeps two small tables keyed by attempt number, one with the focus losses and seconds away, the
 * other with the time allowed, and turns their records into text for display. Single records go
 * through the owntable helpers, while readAll walks its table itself. Writers take the folder lock
 * here, except forgetLocked, whose caller holds it already. addAllowedSeconds changes a record
 * that startAttempt has left and creates none, so it has to come after it.
 */
#include "results/AttemptSignals.h"

#include "results/OwnTable.h"
#include "store/FileTable.h"
#include "store/FolderLock.h"
#include "store/StoreMessages.h"

#include <QFileInfo>
#include <QStringList>

namespace attemptsignals {

namespace {

const QString kKey = QStringLiteral("Test_Id");

qint32 integer(TFileTable &table, const char *field)
{
    return table.FieldByName(QString::fromLatin1(field)).asInteger();
}

// The closure holds its own copy of the values, so it doesn't depend on the caller's object.
// startAttempt and addAllowedSeconds both fill records through it and so write the same three
// columns; the key is passed to writeRecordLocked separately.
owntable::Visit allowedFill(const AllowedTime &allowed)
{
    return [allowed](TFileTable &table) {
        table.FieldByName(QStringLiteral("Limit_Seconds")).setInteger(allowed.limitSeconds);
        table.FieldByName(QStringLiteral("Extra_Percent")).setInteger(allowed.extraPercent);
        table.FieldByName(QStringLiteral("Allowed_Seconds")).setInteger(allowed.allowedSeconds);
    };
}

Signals signalsOf(TFileTable &table)
{
    return {integer(table, "Focus_Losses"), integer(table, "Seconds_Away")};
}

// "1:25", "1:02:05".
QString clockText(qint64 seconds)
{
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
    // 3725 seconds give "1:02:05": 62 full minutes, of which % 60 leaves 2 beyond the hour.
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(twoDigits(seconds / 60 % 60), twoDigits(seconds % 60));
}

QString durationText(qint64 seconds)
{
    if (seconds % 60 == 0)
        return storeText("sAllowedMinutes").arg(seconds / 60);
    return storeText("sAllowedMinutesSeconds").arg(seconds / 60).arg(seconds % 60);
}

}  // namespace

QVector<TTableField> fields()
{
    return {TTableField::make("Test_Id", FieldType::Integer), TTableField::make("Focus_Losses", FieldType::Integer),
            TTableField::make("Seconds_Away", FieldType::Integer)};
}

QVector<TTableField> timeFields()
{
    return {TTableField::make("Test_Id", FieldType::Integer), TTableField::make("Limit_Seconds", FieldType::Integer),
            TTableField::make("Extra_Percent", FieldType::Integer),
            TTableField::make("Allowed_Seconds", FieldType::Integer)};
}

std::optional<Signals> read(const QString &dbDir, qint32 attempt)
{
    return owntable::readRecord<Signals>(dbDir, kTable, kKey, attempt, signalsOf);
}

QHash<qint32, Signals> readAll(const QString &dbDir)
{
    QHash<qint32, Signals> all;
    // A database without the table gives an empty hash, with no attempt to open it.
    if (!QFileInfo::exists(dbDir + kTable))
        return all;
    TTableDatabase database;
    TFileTable table;
    owntable::openReadOnly(table, database, dbDir, kTable);
    // A year of attempts: the fields are looked up once, not per record.
    const TField attempt = table.FieldByName(kKey);
    const TField losses = table.FieldByName(QStringLiteral("Focus_Losses"));
    const TField away = table.FieldByName(QStringLiteral("Seconds_Away"));
    all.reserve(table.RecordCount());
    // Should an attempt number occur twice, the later record replaces the earlier one in the hash.
    for (table.First(); !table.Eof(); table.Next())
        all.insert(attempt.asInteger(), {losses.asInteger(), away.asInteger()});
    return all;
}

void write(const QString &dbDir, qint32 attempt, const Signals &seen)
{
    const FolderLock lock(dbDir);
    owntable::writeRecordLocked(dbDir, kTable, fields(), kKey, attempt, [&](TFileTable &table) {
        table.FieldByName(QStringLiteral("Focus_Losses")).setInteger(seen.focusLosses);
        table.FieldByName(QStringLiteral("Seconds_Away")).setInteger(seen.secondsAway);
    });
}

std::optional<AllowedTime> readAllowed(const QString &dbDir, qint32 attempt)
{
    return owntable::readRecord<AllowedTime>(dbDir, kTimeTable, kKey, attempt, [](TFileTable &table) {
        return AllowedTime{integer(table, "Limit_Seconds"), integer(table, "Extra_Percent"),
                           integer(table, "Allowed_Seconds")};
    });
}

void startAttempt(const QString &dbDir, qint32 attempt, const AllowedTime &allowed)
{
    const FolderLock lock(dbDir);
    // Both tables change under the one lock, so unless a step throws, no other holder of the lock
    // finds the new time beside signals left by an earlier attempt of the same number.
    owntable::writeRecordLocked(dbDir, kTimeTable, timeFields(), kKey, attempt, allowedFill(allowed));
    owntable::forgetLocked(dbDir, kTable, kKey, {attempt});
}

void forgetLocked(const QString &dbDir, const QSet<qint32> &attempts)
{
    owntable::forgetLocked(dbDir, kTable, kKey, attempts);
    owntable::forgetLocked(dbDir, kTimeTable, kKey, attempts);
}

bool addAllowedSeconds(const QString &dbDir, qint32 attempt, qint32 seconds)
{
    // Read and written under one lock, so two additions at once both count.
    const FolderLock lock(dbDir);
    // readAllowed takes no lock of its own, so it can be called while this one is held.
    const std::optional<AllowedTime> kept = readAllowed(dbDir, attempt);
    if (!kept || kept->limitSeconds == 0)
        return false;
    AllowedTime grown = *kept;
    // Only the total grows. The limit and the percent stay as they were at the start, which lets
    // allowedTimeText work out the added time as a remainder.
    grown.allowedSeconds += seconds;
    owntable::writeRecordLocked(dbDir, kTimeTable, timeFields(), kKey, attempt, allowedFill(grown));
    return true;
}

QString awayText(const std::optional<Signals> &seen)
{
    // No record gives an empty text, unlike a kept record with nothing seen, which gives "0
    // (0:00)".
    if (!seen)
        return {};
    return QStringLiteral("%1 (%2)").arg(seen->focusLosses).arg(clockText(seen->secondsAway));
}

QString allowedTimeText(const std::optional<AllowedTime> &allowed)
{
    if (!allowed)
        return {};
    if (allowed->limitSeconds == 0)
        return storeText("sAllowedUnlimited");
    const QString limit = durationText(allowed->limitSeconds);
    if (allowed->allowedSeconds == allowed->limitSeconds)
        return limit;
    // The learner's share first, then what was added besides it (minutes, or time given later).
    const qint64 byPercent = qint64(allowed->limitSeconds) * allowed->extraPercent / 100;
    // With a limit of 1800, 50 percent and 3000 allowed, the share is 900 and 300 seconds remain,
    // shown as 5 minutes after the percent. The share is rounded down by the same integer formula
    // as in learnertime::extendedLimit, so the rounding itself leaves no stray second here.
    const qint64 besides = allowed->allowedSeconds - allowed->limitSeconds - byPercent;
    QStringList extra;
    if (allowed->extraPercent > 0)
        extra.append(storeText("sAllowedPercent").arg(allowed->extraPercent));
    // The isEmpty test keeps the list from staying empty when no percent was added to it.
    if (besides != 0 || extra.isEmpty())
        extra.append(durationText(besides));
    // One arg call with three texts fills the places in a single pass, so a percent sign inside an
    // inserted text isn't taken for a place marker.
    return storeText("sAllowedExtended").arg(limit, extra.join(QStringLiteral(" +")), durationText(allowed->allowedSeconds));
}

}  // namespace attemptsignals
