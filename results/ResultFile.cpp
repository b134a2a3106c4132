/*
 * Converts one attempt to and from a plain sequence of fields, and stores such bytes as a ".dat"
 * file. The fields carry no tags, so the encoder and the two readers must keep the same order and
 * types. The first byte decides whether the second half, from the start time to the entries, is
 * present at all.
 */
#include "results/ResultFile.h"

#include "store/AtomicFile.h"
#include "store/StoreMessages.h"
#include "store/TableFormat.h"
#include "testdoc/KVStreamer.h"

#include <QBuffer>
#include <QDir>

QByteArray encodeResultFile(const ResultFileRecord &r)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TKVStreamer s(&buffer);
    s.WriteByte(r.Finished);
    s.WriteInteger(r.UserId);
    s.WriteInteger(r.TestId);
    s.WriteString(r.UserName);
    s.WriteDouble(r.Written);
    s.WriteString(r.Caption);
    if (r.Finished) {
        s.WriteDouble(r.StartTime);
        // The reader takes this number as the count of entries that follow, so it must equal the
        // size of Entries.
        s.WriteInteger(r.Questions);
        s.WriteInteger(r.QuestionsRight);
        s.WriteInteger(r.QuestionsProp);
        s.WriteInteger(r.Balls);
        s.WriteString(r.Mark);
        for (const DetailsEntry &entry : r.Entries)
            writeDetailsEntry(buffer, entry);
    }
    return bytes;
}

// Reads from the device's current position and leaves it just behind the caption, where
// readResultFile goes on.
ResultFileRecord readResultFileHead(QIODevice &device)
{
    TKVStreamer s(&device);
    ResultFileRecord r;
    r.Finished = s.ReadByte();
    r.UserId = s.ReadInteger();
    r.TestId = s.ReadInteger();
    r.UserName = s.ReadString();
    r.Written = s.ReadDouble();
    r.Caption = s.ReadString();
    return r;
}

ResultFileRecord readResultFile(QIODevice &device)
{
    ResultFileRecord r = readResultFileHead(device);
    if (!r.Finished)
        return r;
    TKVStreamer s(&device);
    r.StartTime = s.ReadDouble();
    // This count drives the loop below; zero or a negative number reads no entries.
    r.Questions = s.ReadInteger();
    r.QuestionsRight = s.ReadInteger();
    r.QuestionsProp = s.ReadInteger();
    r.Balls = s.ReadInteger();
    r.Mark = s.ReadString();
    // Every entry takes bytes of the file, so a count that lies ends in a StreamError, not in
    // a huge allocation.
    for (qint32 i = 0; i < r.Questions; ++i)
        r.Entries.append(readDetailsEntry(device));
    return r;
}

QString createResultFile(const QString &folder, const QString &baseName, const QByteArray &bytes)
{
    const QDir dir(folder);
    constexpr int kMaxSuffix = 100000;
    // The first try uses the plain name, the next "name[2]", then "name[3]"; a false return from
    // createNewFile moves on to the next suffix. The name is returned without ".dat", the form
    // replaceResultFile expects.
    for (int k = 1; k <= kMaxSuffix; ++k) {
        const QString name = k == 1 ? baseName : QStringLiteral("%1[%2]").arg(baseName).arg(k);
        if (createNewFile(dir.filePath(name + QStringLiteral(".dat")), bytes))
            return name;
    }
    throw EDatabaseError(storeText("sNoFreeResultName").arg(baseName, folder));
}

void replaceResultFile(const QString &folder, const QString &baseName, const QByteArray &bytes)
{
    writeFileAtomically(QDir(folder).filePath(baseName + QStringLiteral(".dat")), bytes);
}
