/*
 * Turns XML bytes into a tree of XmlNode values and writes such a tree back as markup. parseXml
 * pulls tokens from a QXmlStreamReader, keeps a stack of the open elements and throws ImportError
 * at the first input it won't take. The lookups walk a finished tree and return pointers into it,
 * so the tree has to outlive them and stay unchanged meanwhile. innerHtml goes the other way and
 * escapes text and attribute values as it writes.
 */
#include "interchange/SafeXml.h"

#include "interchange/Interchange.h"

#include <QXmlStreamReader>

namespace interchange {

const XmlNode *XmlNode::child(const QString &childName) const
{
    for (const XmlNode &c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

std::vector<const XmlNode *> XmlNode::childrenNamed(const QString &childName) const
{
    std::vector<const XmlNode *> found;
    for (const XmlNode &c : children) {
        if (c.name == childName)
            found.push_back(&c);
    }
    return found;
}

QString XmlNode::innerText() const
{
    if (isText())
        return text;
    QString all;
    for (const XmlNode &c : children)
        all += c.innerText();
    return all;
}

// Depth first, in document order: a match deep inside an early child comes before a direct child
// that stands later.
const XmlNode *XmlNode::find(const QString &elementName) const
{
    for (const XmlNode &c : children) {
        if (c.name == elementName)
            return &c;
        if (const XmlNode *below = c.find(elementName))
            return below;
    }
    return nullptr;
}

namespace {

[[noreturn]] void refuse(const QXmlStreamReader &reader, ImportError::Reason reason, const QString &detail = {})
{
    throw ImportError(reason, detail, int(reader.lineNumber()));
}

}  // namespace

XmlNode parseXml(const QByteArray &bytes)
{
    if (bytes.size() > kMaxInputBytes)
        throw ImportError(ImportError::TooLarge, QString::number(kMaxInputBytes >> 20));
    QXmlStreamReader reader(bytes);
    XmlNode root;
    // The path from the root to the element being read. The pointers stay good because only the
    // innermost element gets new children: growing its vector moves closed siblings, which are no
    // longer on the path.
    std::vector<XmlNode *> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            refuse(reader, ImportError::DocumentType);
        // With no document type, a name that XML doesn't predefine, such as &nbsp;, can't be
        // resolved and ends up here.
        case QXmlStreamReader::EntityReference:
            refuse(reader, ImportError::BadXml, reader.name().toString());
        case QXmlStreamReader::StartElement: {
            if (int(open.size()) >= kMaxXmlDepth)
                refuse(reader, ImportError::TooDeep, QString::number(kMaxXmlDepth));
            XmlNode *node = &root;
            if (!open.empty()) {
                open.back()->children.emplace_back();
                node = &open.back()->children.back();
            } else if (!root.name.isEmpty()) {
                refuse(reader, ImportError::BadXml, QStringLiteral("a second root element"));
            }
            node->name = reader.name().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                node->attributes.insert(a.name().toString(), a.value().toString());
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                XmlNode text;
                text.text = reader.text().toString();
                open.back()->children.push_back(std::move(text));
            }
            break;
        default:
            break;
        }
    }
    // The loop also ends on malformed or cut-off input, so the tree counts as complete only after
    // this check.
    if (reader.hasError())
        refuse(reader, ImportError::BadXml, reader.errorString());
    if (root.name.isEmpty())
        throw ImportError(ImportError::BadXml, QStringLiteral("no element"));
    return root;
}

namespace {

bool isVoidElement(const QString &name)
{
    return name == QLatin1String("br") || name == QLatin1String("img") || name == QLatin1String("hr");
}

void writeHtml(const XmlNode &node, const HtmlReplace &replace, QString &out)
{
    if (node.isText()) {
        out += htmlEscape(node.text);
        return;
    }
    if (replace) {
        // The replacement goes out as it is, unescaped, and the children of the replaced element
        // aren't visited.
        if (const std::optional<QString> replacement = replace(node)) {
            out += *replacement;
            return;
        }
    }
    out += QLatin1Char('<') + node.name;
    // Filling both places in one arg call keeps a "%1" inside a value from being taken for a
    // placeholder.
    for (auto it = node.attributes.cbegin(); it != node.attributes.cend(); ++it)
        out += QStringLiteral(" %1=\"%2\"").arg(it.key(), htmlEscape(it.value()));
    if (node.children.empty() && isVoidElement(node.name)) {
        out += QStringLiteral("/>");
        return;
    }
    out += QLatin1Char('>');
    for (const XmlNode &c : node.children)
        writeHtml(c, replace, out);
    out += QStringLiteral("</%1>").arg(node.name);
}

}  // namespace

QString innerHtml(const XmlNode &node, const HtmlReplace &replace)
{
    QString out;
    for (const XmlNode &c : node.children)
        writeHtml(c, replace, out);
    return out;
}

}  // namespace interchange
