#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

#include <optional>

// Embedded objects ({\object\objemb{\*\objclass ...}{\*\objdata ...}{\result{\pict ...}}}):
// the document shows the picture of \result, and the image format of that picture carries
// the object, so that writing the document gives the object back as it came.
namespace richtext {

enum ObjectProperty {
    ObjectKind = QTextFormat::UserProperty + 0x5260,  // QByteArray, the word after \object: "objemb"
    ObjectClass,                                      // QByteArray, e.g. "Package"
    ObjectData,                                       // QByteArray, the \objdata bytes
};

// Marks an image format as showing the object.
void setEmbeddedObject(QTextFormat &format, const QByteArray &objectClass, const QByteArray &data,
                       const QByteArray &kind = QByteArrayLiteral("objemb"));
bool isEmbeddedObject(const QTextFormat &format);

// A file packed into an object of class "Package", as Windows' packager does it.
struct PackagedFile {
    QString label;    // the name shown under the icon
    QString path;     // where the file came from
    QByteArray data;  // its content
};

inline constexpr char kPackageClass[] = "Package";

// The \objdata of a "Package" object holding the file: an OLE1 embedded object whose native
// data is the packager's record (label, source path, temporary path, content). Names are
// written in Windows-1251.
QByteArray packageObjectData(const PackagedFile &file);
// The file of a "Package" object's \objdata; nothing if the bytes hold no packaged file.
std::optional<PackagedFile> packagedFile(const QByteArray &objectData);

}  // namespace richtext
