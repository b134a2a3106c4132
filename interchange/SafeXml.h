#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// XML read into a small tree with the protections outside files need: a document type
// declaration (the way to entity expansion and external entities) is refused, and so are
// nesting deeper than kMaxXmlDepth and input larger than kMaxInputBytes. Names are local
// names: namespaces are left aside, as the formats read here use one each.
namespace interchange {

struct XmlNode {
    QString name;  // empty for a text node
    QString text;  // a text node's characters
    QHash<QString, QString> attributes;
    std::vector<XmlNode> children;

    bool isText() const { return name.isEmpty(); }
    QString attribute(const QString &key) const { return attributes.value(key); }
    // The first child element of that name; nullptr when there is none.
    const XmlNode *child(const QString &childName) const;
    std::vector<const XmlNode *> childrenNamed(const QString &childName) const;
    // The text of the node and all below it.
    QString innerText() const;
    // The first element of that name at any depth below; nullptr when there is none.
    const XmlNode *find(const QString &elementName) const;
};

// The root element. Throws ImportError with the reason and the line for bad input.
XmlNode parseXml(const QByteArray &bytes);

// The children of an element written back as XHTML. `replace` (when given) may put a text in
// place of an element (an empty one leaves it out); nothing writes the element itself.
using HtmlReplace = std::function<std::optional<QString>(const XmlNode &)>;
QString innerHtml(const XmlNode &node, const HtmlReplace &replace = {});

}  // namespace interchange
