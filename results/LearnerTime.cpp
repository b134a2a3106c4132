#include "results/LearnerTime.h"

#include "common/DateTime.h"
#include "results/OwnTable.h"
#include "store/AtomicFile.h"
#include "store/FileIo.h"
#include "store/FileTable.h"
#include "store/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace learnertime {

namespace {

constexpr int kMaxPercent = 1000;
constexpr int kMaxMinutes = 24 * 60;

const QString kKey = QStringLiteral("User_Id");

}  // namespace

QVector<TTableField> fields()
{
    return {TTableField::make("User_Id", FieldType::Integer), TTableField::make("Percent", FieldType::Integer),
            TTableField::make("Minutes", FieldType::Integer), TTableField::make("Note", FieldType::String, 255)};
}

namespace {

std::optional<ExtraTime> readFrom(const QString &folder, qint32 userId)
{
    const std::optional<ExtraTime> extra =
        owntable::readRecord<ExtraTime>(folder, kTable, kKey, userId, [](TFileTable &table) {
            ExtraTime read;
            read.percent = std::clamp(table.FieldByName(QStringLiteral("Percent")).asInteger(), 0, kMaxPercent);
            read.minutes = std::clamp(table.FieldByName(QStringLiteral("Minutes")).asInteger(), 0, kMaxMinutes);
            read.note = table.FieldByName(QStringLiteral("Note")).asString();
            return read;
        });
    if (!extra || (extra->percent == 0 && extra->minutes == 0))
        return std::nullopt;
    return extra;
}

bool hasTable(const QString &folder)
{
    return QFileInfo::exists(folder + kTable);
}

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("%1: can't create the folder").arg(folder));
}

}  // namespace

QString folderOf(const QString &dbDir)
{
    return teachers::folderOf(dbDir);
}

std::optional<ExtraTime> read(const QString &dbDir, qint32 userId)
{
    const QString folder = folderOf(dbDir);
    return readFrom(hasTable(folder) ? folder : dbDir, userId);
}

std::optional<ExtraTime> granted(const QString &dbDir, qint32 userId, const teachers::Trust &trust,
                                 const std::function<void(const QString &doubt)> &refused)
{
    const QString folder = folderOf(dbDir);
    if (!hasTable(folder)) {
        if (!trust.checked)
            return readFrom(dbDir, userId);
        if (hasTable(dbDir))
            refused(QStringLiteral("%1: in the database folder, which learners may write; a teacher's program "
                                   "opening the database moves it to %2")
                        .arg(dbDir + kTable, folder));
        return std::nullopt;
    }
    for (const QString &path : {folder, folder + kTable}) {
        const QString doubt = trust.doubt(path);
        if (!doubt.isEmpty()) {
            refused(doubt);
            return std::nullopt;
        }
    }
    return readFrom(folder, userId);
}

void write(const QString &dbDir, qint32 userId, const std::optional<ExtraTime> &extra)
{
    const QString folder = folderOf(dbDir);
    if (!teachers::mayWrite(folder))
        throw EDatabaseError(QStringLiteral("only a teacher may set extra time: this user may not write %1").arg(folder));
    makeFolder(folder);
    moveLeftover(dbDir);
    const FolderLock lock(folder);
    if (!extra) {
        owntable::forgetLocked(folder, kTable, kKey, {userId});
        return;
    }
    owntable::writeRecordLocked(folder, kTable, fields(), kKey, userId, [&](TFileTable &table) {
        table.FieldByName(QStringLiteral("Percent")).setInteger(std::clamp(extra->percent, 0, kMaxPercent));
        table.FieldByName(QStringLiteral("Minutes")).setInteger(std::clamp(extra->minutes, 0, kMaxMinutes));
        table.FieldByName(QStringLiteral("Note")).setString(extra->note);
    });
}

bool moveLeftover(const QString &dbDir)
{
    const QString folder = folderOf(dbDir);
    if (!hasTable(dbDir) || !teachers::mayWrite(folder) || !teachers::mayWrite(dbDir))
        return false;
    // The database folder's lock first, as a backup takes them: no one writes the old table
    // while it is copied.
    std::optional<FolderLock> oldLock;
    if (!FolderLock::isHeld(dbDir))
        oldLock.emplace(dbDir);
    makeFolder(folder);
    const FolderLock lock(folder);
    if (hasTable(folder) || !hasTable(dbDir))
        return false;
    const QString old = dbDir + kTable;
    writeFileAtomically(folder + kTable, readWholeFile(old, QStringLiteral("%1: can't read the table").arg(old)));
    if (fileio::remove(QFile::encodeName(old)) != 0)
        throw EDatabaseError(QStringLiteral("%1: copied to %2, but can't remove it").arg(old, folder));
    return true;
}

double extendedLimit(double limit, const ExtraTime &extra)
{
    if (limit == 0)
        return 0;
    const qint64 seconds = datetime::toSeconds(limit);
    return datetime::fromSeconds(seconds + seconds * extra.percent / 100 + qint64(extra.minutes) * 60);
}

}  // namespace learnertime
