#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <stdexcept>

struct zip;
struct zip_source;

// A failure of the zip layer, with libzip's own text.
class ZipError : public std::runtime_error
{
public:
    explicit ZipError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

struct ZipEntryData {
    QString name;
    QByteArray bytes;
    QDateTime modified;
};

// A new archive built in memory: deflate at maximum compression, names as given, no folders.
QByteArray writeZipArchive(const QVector<ZipEntryData> &entries);

// An archive held in memory, read entry by entry. Opening checks the archive's directory.
class ZipReader
{
public:
    struct Entry {
        QString name;        // as stored, UTF-8 or the archive's own code page guessed
        qint64 size = 0;     // uncompressed, as the directory says
        bool isLink = false; // a symbolic link written by a Unix archiver
        bool isFolder = false;
        QDateTime modified;  // invalid when the archive doesn't say
    };

    explicit ZipReader(const QByteArray &archive);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    const QVector<Entry> &entries() const { return m_entries; }
    // The bytes of entry `index`, checked against its CRC; refuses more than `maxSize` bytes.
    QByteArray read(int index, qint64 maxSize) const;

private:
    QByteArray m_archive;
    zip *m_zip = nullptr;
    QVector<Entry> m_entries;
};
