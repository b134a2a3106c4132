/*
 * Builds zip archives in memory and reads them back through libzip, turning its failures into
 * ZipError. Writing opens an archive over a growable buffer source, adds the entries, closes it
 * and only then reads the finished bytes out of the source. Reading opens a source over the
 * reader's own copy of the bytes, lists the directory once in the constructor, and later
 * decompresses single entries by their index in that list. Both paths depend on who owns a libzip
 * source at each moment, so the order of keep, release, close and discard matters.
 */
#include "store/ZipArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

ZipError::ZipError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

QString errorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

[[noreturn]] void throwArchiveError(zip_t *archive)
{
    throw ZipError(errorText(zip_get_error(archive)));
}

// Gives up one reference to a source; libzip destroys the source when the last reference goes.
struct SourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// The bytes an in-memory source holds after the archive over it has been closed.
QByteArray sourceBytes(zip_source_t *source)
{
    if (zip_source_open(source) < 0)
        throw ZipError(errorText(zip_source_error(source)));
    QByteArray bytes;
    char chunk[65536];
    zip_int64_t got;
    while ((got = zip_source_read(source, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(got));
    // Kept aside so that the source is closed on both paths before an error is thrown.
    const bool failed = got < 0;
    zip_source_close(source);
    if (failed)
        throw ZipError(errorText(zip_source_error(source)));
    return bytes;
}

void addEntry(zip_t *archive, const ZipEntryData &entry)
{
    // The final 0 leaves the bytes with the caller: libzip reads them only in zip_close, so the
    // entry must stay unchanged until then.
    zip_source_t *data = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
    if (!data)
        throwArchiveError(archive);
    const QByteArray name = entry.name.toUtf8();
    const zip_int64_t index = zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A successful zip_file_add takes the source over; after a failure it is still ours to
        // free.
        zip_source_free(data);
        throwArchiveError(archive);
    }
    const auto i = zip_uint64_t(index);
    // A plain file readable by everyone once extracted, as ordinary archivers write it.
    const zip_uint32_t regularFile = zip_uint32_t(S_IFREG | 0644) << 16;
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) < 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, regularFile) < 0 ||
        (entry.modified.isValid() && zip_file_set_mtime(archive, i, time_t(entry.modified.toSecsSinceEpoch()), 0) < 0))
        throwArchiveError(archive);
}

}  // namespace

QByteArray writeZipArchive(const QVector<ZipEntryData> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        throw ZipError(errorText(&error));
    zip_t *archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        throw ZipError(errorText(&error));
    // The archive takes the source over; keep it to read the result after closing.
    zip_source_keep(target.get());
    try {
        for (const ZipEntryData &entry : entries)
            addEntry(archive, entry);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    // Compression and writing happen here. A failed close leaves the archive open, so it must be
    // discarded, and its error text is copied first because it goes with the archive.
    if (zip_close(archive) < 0) {
        const QString text = errorText(zip_get_error(archive));
        zip_discard(archive);
        throw ZipError(text);
    }
    return sourceBytes(target.get());
}

// The libzip source points into m_archive without copying, so that member must stay unchanged
// until the destructor discards the archive.
ZipReader::ZipReader(const QByteArray &archive)
    : m_archive(archive)
{
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr source(zip_source_buffer_create(m_archive.constData(), zip_uint64_t(m_archive.size()), 0, &error));
    if (!source)
        throw ZipError(errorText(&error));
    m_zip = zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_zip)
        throw ZipError(errorText(&error));
    source.release();  // the archive owns it now
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) < 0 ||
            zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &system, &attributes) < 0) {
            // A constructor that throws doesn't get its destructor run, so the archive is
            // discarded here by hand.
            const QString text = errorText(zip_get_error(m_zip));
            zip_discard(m_zip);
            throw ZipError(text);
        }
        Entry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.size = qint64(stat.size);
        // Unix archivers keep the file mode in the upper 16 bits: 0xA1FF0000 gives mode 0120777, a
        // link. Under another system those bits mean something else, hence the first test.
        entry.isLink = system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
        entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
        if (stat.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(qint64(stat.mtime));
        // Nothing is skipped, so a position in m_entries equals libzip's index, which read()
        // relies on.
        m_entries.append(entry);
    }
}

ZipReader::~ZipReader()
{
    zip_discard(m_zip);
}

// The index must lie within entries().
QByteArray ZipReader::read(int index, qint64 maxSize) const
{
    const Entry &entry = m_entries.at(index);
    if (entry.size > maxSize)
        throw ZipError(QStringLiteral("%1: entry too large (%2 bytes)").arg(entry.name).arg(entry.size));
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw ZipError(QStringLiteral("%1: %2").arg(entry.name, errorText(zip_get_error(m_zip))));
    // Read in pieces, so that memory follows the bytes that are really there rather than the
    // size the directory claims. libzip compares the CRC when a read after the last byte
    // finds the end.
    QByteArray bytes;
    char chunk[65536];
    zip_int64_t got = 0;
    // With a size of 100, a first read returns 100 bytes, and 100 <= 100 allows the second one
    // that finds the end. Data beyond the declared size ends the loop, so at most one chunk is
    // gathered in excess.
    while (bytes.size() <= entry.size && (got = zip_fread(file, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(got));
    // After excess data got is still positive, so such an entry fails here, as does one shorter
    // than declared.
    const bool ok = got == 0 && bytes.size() == entry.size;
    zip_error_t *error = zip_file_get_error(file);
    // Copied before zip_fclose destroys the error. When only the length is wrong libzip reports
    // nothing, hence the wording of our own.
    const QString text = zip_error_code_zip(error) == ZIP_ER_OK ? QStringLiteral("damaged entry") : errorText(error);
    zip_fclose(file);
    if (!ok)
        throw ZipError(QStringLiteral("%1: %2").arg(entry.name, text));
    return bytes;
}
