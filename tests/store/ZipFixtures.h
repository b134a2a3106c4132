#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QVector>

#include <sys/stat.h>
#include <zip.h>

// Archives built entry by entry, names and kinds as a test needs them, crafted ones included.
namespace zipfixtures {

struct Entry {
    QByteArray name;
    QByteArray bytes;
    bool link = false;
};

inline QByteArray archive(const QVector<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const Entry &e : entries) {
        zip_source_t *data = zip_source_buffer(zip, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.constData(), data, ZIP_FL_ENC_UTF_8);
        const mode_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);
    }
    zip_close(zip);
    QByteArray bytes;
    zip_source_open(target);
    char chunk[4096];
    zip_int64_t got;
    while ((got = zip_source_read(target, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(got));
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

// The archive with the uncompressed size of entry `name` changed to `size` in both its local
// header and the central directory, so that the two still agree.
inline QByteArray withClaimedSize(QByteArray zip, const QByteArray &name, quint32 size)
{
    const auto patch = [&](const QByteArray &signature, qsizetype sizeAt, qsizetype nameAt) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1)) {
            if (zip.mid(at + nameAt, name.size()) == name)
                qToLittleEndian(size, zip.data() + at + sizeAt);
        }
    };
    patch(QByteArray("PK\3\4"), 22, 30);
    patch(QByteArray("PK\1\2"), 24, 46);
    return zip;
}

}  // namespace zipfixtures
