#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

// An INI file with the rules of the Windows profile functions: section and key names compared
// without regard to letter case (Windows-1251 rules), values kept as Windows-1251 bytes,
// blanks around names and values dropped, a value in matching quotes read without them,
// a missing file read as empty. A write changes only its own line and rewrites the file at once,
// keeping every other section, key and comment as it was.
//
// A profile is some kilobytes. A file beyond kMaxBytes or kMaxLines is not read at all (every
// value reads as its default) and is never written back, so that nothing in it is lost; the
// programs tell the user with tooLargeFileText.
class IniFile
{
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxLines = 65536;

    explicit IniFile(QString path);
    // A profile held in memory (no file): writes change the memory copy and report failure
    // unless deferred.
    static IniFile fromBytes(const QByteArray &bytes);

    const QString &path() const { return m_path; }
    bool exists() const;
    // Reads the file again (another program may have changed it).
    void reload();
    // The file was larger than the limits: it reads as empty, and it is not saved.
    bool tooLarge() const { return m_tooLarge; }

    bool sectionExists(QByteArrayView section) const;
    bool valueExists(QByteArrayView section, QByteArrayView key) const;
    QByteArrayList sections() const;
    // Key names of a section in file order.
    QByteArrayList keys(QByteArrayView section) const;

    QByteArray readString(QByteArrayView section, QByteArrayView key, const QByteArray &fallback = {}) const;
    // Text as a decimal integer (optionally "0x" hexadecimal); anything else gives fallback.
    int readInteger(QByteArrayView section, QByteArrayView key, int fallback) const;
    // Stored integer: 0 is false, any other integer true.
    bool readBool(QByteArrayView section, QByteArrayView key, bool fallback) const;
    QString readText(QByteArrayView section, QByteArrayView key, const QString &fallback = {}) const;

    // Each write returns false when the file could not be written; the change stays in memory.
    bool writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    bool writeInteger(QByteArrayView section, QByteArrayView key, int value);
    bool writeBool(QByteArrayView section, QByteArrayView key, bool value);
    bool writeText(QByteArrayView section, QByteArrayView key, const QString &value);
    bool deleteKey(QByteArrayView section, QByteArrayView key);
    bool eraseSection(QByteArrayView section);

    // Bytes of the whole file as it would be written.
    QByteArray toBytes() const;

    // While deferred, writes change only the memory copy until save() (many keys, one write).
    void setDeferredWrites(bool deferred) { m_deferred = deferred; }
    bool save() const;

private:
    struct Line {
        QByteArray raw;
        bool isSection = false;
        QByteArray section;  // of a "[section]" line
        QByteArray key;      // set on a "key=value" line
        QByteArray value;
    };

    // Where the first header of each section and the first line of each key in it are, made on
    // the first look-up after a change: a file of many lines would otherwise cost a pass over
    // all of them for every value read. Names are held in upper case (Windows-1251 rules).
    struct Index {
        QHash<QByteArray, qsizetype> sections;
        QHash<QByteArray, QHash<QByteArray, qsizetype>> keys;
    };
    const Index &index() const;
    void changed() { m_index.reset(); }

    qsizetype findSection(QByteArrayView section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(QByteArrayView section, QByteArrayView key) const;
    void parse(const QByteArray &bytes);
    static Line parseLine(const QByteArray &raw);
    static Line keyLine(QByteArrayView key, QByteArrayView value);
    bool written() const { return m_deferred || save(); }

    QString m_path;
    QVector<Line> m_lines;
    bool m_deferred = false;
    bool m_tooLarge = false;
    mutable std::optional<Index> m_index;
};

// What the programs tell the user about a file that tooLarge() refused.
QString tooLargeFileText(const QString &path);
