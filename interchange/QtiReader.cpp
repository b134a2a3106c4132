/*
 * Reads QTI items, either a single XML file or those listed in the manifest of a zip package. For
 * each item an ItemReader collects title, score and feedback, finds the one interaction in the
 * body, reads the text around it and turns its choices and response declaration into a question or
 * a note. Pictures are fetched through a function supplied by the caller, so the same reader
 * serves a package and a folder on disk. Paths named by items and manifests pass through
 * packagePath before they are used.
 */
#include "interchange/Readers.h"
#include "interchange/SafeXml.h"

#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

// IMS QTI 2.1/2.2: assessmentItem files, alone or in a content package (a zip whose
// imsmanifest.xml lists the items). Each item's interaction decides the kind; the right answers
// are its correctResponse, or else the positive entries of its mapping.
namespace interchange {

namespace {

// Picture bytes by their path relative to the item file; empty when the package lacks them.
using PictureSource = std::function<QByteArray(const QString &relativePath)>;

// What one response declaration says about right answers. The correct values and the mapping are
// kept apart, because the interactions weigh them differently: a choice uses the mapping only when
// there is no correct response, a text entry uses both.
struct Declaration {
    QString cardinality;
    QStringList correct;
    QVector<std::pair<QString, double>> mapping;  // in the file's order

    // Gives 0 for a key that isn't listed, so an unmentioned choice counts as wrong. If a key
    // occurs twice, the first entry decides.
    double mapped(const QString &key) const
    {
        for (const auto &[k, value] : mapping) {
            if (k == key)
                return value;
        }
        return 0;
    }
};

QMap<QString, Declaration> declarations(const XmlNode &item)
{
    QMap<QString, Declaration> found;
    for (const XmlNode *d : item.childrenNamed(QStringLiteral("responseDeclaration"))) {
        Declaration decl;
        decl.cardinality = d->attribute(QStringLiteral("cardinality"));
        if (const XmlNode *correct = d->child(QStringLiteral("correctResponse"))) {
            for (const XmlNode *v : correct->childrenNamed(QStringLiteral("value")))
                decl.correct.append(v->innerText().trimmed());
        }
        if (const XmlNode *mapping = d->child(QStringLiteral("mapping"))) {
            for (const XmlNode *e : mapping->childrenNamed(QStringLiteral("mapEntry")))
                decl.mapping.append({e->attribute(QStringLiteral("mapKey")).trimmed(),
                                     parseNumber(e->attribute(QStringLiteral("mappedValue")), 0)});
        }
        // Keyed by the identifier that an interaction names in its responseIdentifier; a later
        // declaration with the same identifier replaces the earlier one.
        found.insert(d->attribute(QStringLiteral("identifier")), decl);
    }
    return found;
}

// The right values: the correct response, or the mapping's keys with a positive value.
QStringList rightValues(const Declaration &d)
{
    if (!d.correct.isEmpty())
        return d.correct;
    QStringList keys;
    for (const auto &[key, value] : d.mapping) {
        if (value > 0)
            keys.append(key);
    }
    return keys;
}

// The score becomes the question's price. Without a MAXSCORE outcome, or with one that holds no
// readable number, it is 1.
double maxScore(const XmlNode &item)
{
    for (const XmlNode *o : item.childrenNamed(QStringLiteral("outcomeDeclaration"))) {
        if (o->attribute(QStringLiteral("identifier")) != QLatin1String("MAXSCORE"))
            continue;
        if (const XmlNode *v = o->find(QStringLiteral("value")))
            return parseNumber(v->innerText(), 1);
    }
    return 1;
}

// Finds interactions by the ending of their name, so that kinds the reader doesn't support are
// found too and can be named in the note. It doesn't go into an interaction once found. The
// pointers lead into the item's tree and are valid only while that lives.
void collectInteractions(const XmlNode &node, std::vector<const XmlNode *> &found)
{
    for (const XmlNode &c : node.children) {
        if (c.name.endsWith(QLatin1String("Interaction")))
            found.push_back(&c);
        else
            collectInteractions(c, found);
    }
}

// A paragraph that holds nothing but the interaction goes with it.
bool isOnlyChild(const XmlNode &parent, const XmlNode &interaction)
{
    if (parent.name != QLatin1String("p") || interaction.name != QLatin1String("textEntryInteraction"))
        return false;
    bool found = false;
    // Whitespace between the tags is allowed, as indented files have it; other text or a second
    // element means the paragraph is part of the question and must stay.
    for (const XmlNode &c : parent.children) {
        if (&c == &interaction)
            found = true;
        else if (!c.isText() || !c.text.trimmed().isEmpty())
            return false;
    }
    return found;
}

void collectPictures(const XmlNode &node, QStringList &sources)
{
    for (const XmlNode &c : node.children) {
        if (c.name == QLatin1String("img"))
            sources.append(c.attribute(QStringLiteral("src")));
        collectPictures(c, sources);
    }
}

QString choiceText(const XmlNode &choice, bool *hadPicture)
{
    QStringList pictures;
    collectPictures(choice, pictures);
    *hadPicture = !pictures.isEmpty();
    // Feedback placed inside a choice is replaced by nothing, since it would otherwise run into
    // the variant's text and might give the answer away. Returning nullopt leaves a node to be
    // written as usual.
    return plainFromHtml(innerHtml(choice, [](const XmlNode &n) -> std::optional<QString> {
               if (n.name.startsWith(QLatin1String("feedback")))
                   return QString();
               return std::nullopt;
           })).simplified();
}

// Choices of an interaction by identifier, in document order.
struct Choices {
    QStringList ids;
    QStringList texts;
    bool pictures = false;
};

Choices choicesOf(const XmlNode &parent, const QString &elementName)
{
    Choices c;
    for (const XmlNode *choice : parent.childrenNamed(elementName)) {
        bool picture = false;
        c.ids.append(choice->attribute(QStringLiteral("identifier")));
        c.texts.append(choiceText(*choice, &picture));
        c.pictures = c.pictures || picture;
    }
    return c;
}

// Reads one item. It keeps references to the result and the item, which must outlive it, and
// builds up a single question in m_q, so an object is good for one call of read.
class ItemReader
{
public:
    ItemReader(ImportResult &result, const XmlNode &item, int number)
        : m_result(result), m_item(item), m_number(number), m_decls(declarations(item))
    {
        m_q.name = item.attribute(QStringLiteral("title")).trimmed();
        if (m_q.name.isEmpty())
            m_q.name = item.attribute(QStringLiteral("identifier"));
        m_q.points = maxScore(item);
        QStringList hints;
        // All modal feedback is joined into the hint, whichever answer it is meant for.
        for (const XmlNode *f : item.childrenNamed(QStringLiteral("modalFeedback")))
            hints.append(plainFromHtml(innerHtml(*f)).simplified());
        m_q.hint = hints.join(QLatin1Char(' ')).trimmed();
    }

    void read(const PictureSource &pictures)
    {
        const XmlNode *body = m_item.child(QStringLiteral("itemBody"));
        std::vector<const XmlNode *> interactions;
        if (body)
            collectInteractions(*body, interactions);
        // A question of the suite has one set of answers, so an item with none or several
        // interactions is skipped. Past this point the body can't be null, because the one
        // interaction was found in it.
        if (interactions.size() != 1)
            return note(NoteKind::Unsupported, interactions.empty() ? QStringLiteral("no interaction")
                                                                    : QStringLiteral("%1 interactions").arg(interactions.size()));
        const XmlNode &interaction = *interactions.front();
        // An interaction without a matching declaration gets an empty one; its reader then finds
        // no right answers and leaves a note.
        m_decl = m_decls.value(interaction.attribute(QStringLiteral("responseIdentifier")));
        // Must precede the readers below, which append a copy of m_q to the result; text or
        // pictures added later would be lost.
        readText(*body, interaction, pictures);
        const QString kind = interaction.name;
        if (kind == QLatin1String("choiceInteraction"))
            readChoice(interaction);
        else if (kind == QLatin1String("orderInteraction"))
            readOrder(interaction);
        else if (kind == QLatin1String("matchInteraction"))
            readMatch(interaction);
        else if (kind == QLatin1String("associateInteraction"))
            readAssociate(interaction);
        else if (kind == QLatin1String("textEntryInteraction"))
            readTextEntry();
        else
            note(NoteKind::Unsupported, kind);
    }

private:
    void note(NoteKind kind, const QString &detail = {}) { addNote(m_result, m_number, m_q.name, kind, detail); }

    // The item body without its interaction: a block interaction leaves its prompt, a text
    // entry a blank to fill.
    void readText(const XmlNode &body, const XmlNode &interaction, const PictureSource &pictures)
    {
        // Called for each node, the function gives the replacement for it, or nullopt to keep it.
        // A text entry inside a sentence thus gives "The capital is _____.", while one alone in
        // its paragraph vanishes along with it.
        m_q.html = innerHtml(body, [&interaction](const XmlNode &n) -> std::optional<QString> {
            if (&n == &interaction) {
                if (n.name == QLatin1String("textEntryInteraction"))
                    return QStringLiteral("_____");
                const XmlNode *prompt = n.child(QStringLiteral("prompt"));
                return prompt ? QStringLiteral("<p>%1</p>").arg(innerHtml(*prompt)) : QString();
            }
            // Has to be asked at the paragraph, before its content is visited, as the blank would
            // otherwise already be written.
            if (isOnlyChild(n, interaction))
                return QString();
            if (n.name.endsWith(QLatin1String("Interaction")) || n.name.startsWith(QLatin1String("feedback")) ||
                n.name == QLatin1String("rubricBlock"))
                return QString();
            return std::nullopt;
        });
        QStringList sources;
        collectPictures(body, sources);
        for (const QString &src : sources) {
            // A picture the source can't supply is left out of images, though the HTML still names
            // it.
            const QByteArray bytes = pictures(src);
            if (!bytes.isEmpty())
                m_q.images.insert(src, bytes);
        }
    }

    void readChoice(const XmlNode &interaction)
    {
        const Choices choices = choicesOf(interaction, QStringLiteral("simpleChoice"));
        const bool fromCorrect = !m_decl.correct.isEmpty();
        QVector<ChoiceAnswer> answers;
        for (int i = 0; i < choices.ids.size(); ++i) {
            // A correct response gives its choices 100 and the rest 0; otherwise the mapping
            // supplies the weights. With A=1, B=0.5 and C=-1 a single choice takes A alone, while
            // a multiple choice takes A and B and has their different weights noted.
            const double weight = fromCorrect ? (m_decl.correct.contains(choices.ids[i]) ? 100.0 : 0.0)
                                              : m_decl.mapped(choices.ids[i]);
            // The picture flag stays false because the loss is noted here for all choices
            // together; setting it would make addChoiceQuestion note it again.
            answers.append({choices.texts[i], weight, {}, false});
        }
        // Either sign is enough: a response declared single, or an interaction that lets only one
        // choice be picked.
        const bool single = m_decl.cardinality == QLatin1String("single") ||
                            interaction.attribute(QStringLiteral("maxChoices")) == QLatin1String("1");
        if (choices.pictures)
            note(NoteKind::PicturesLost);
        addChoiceQuestion(m_result, m_q, answers, single, m_number, m_q.hint);
    }

    void readOrder(const XmlNode &interaction)
    {
        const Choices choices = choicesOf(interaction, QStringLiteral("simpleChoice"));
        if (m_decl.correct.isEmpty())
            return note(NoteKind::NoRightAnswer);
        // The correct response lists identifiers in the right order, so C, A, B puts the text of C
        // first. Identifiers that match no choice are passed over.
        for (const QString &id : m_decl.correct) {
            const int i = int(choices.ids.indexOf(id));
            if (i >= 0)
                m_q.answers.append(choices.texts[i]);
        }
        if (m_q.answers.isEmpty())
            return note(NoteKind::NoAnswers);
        m_q.kind = qkSort;
        if (choices.pictures)
            note(NoteKind::PicturesLost);
        m_result.questions.append(m_q);
    }

    // Pairs "A B" of the right answer: each left item gets its first partner; items left
    // without one are dropped.
    void addPairs(const Choices &left, const Choices &right)
    {
        QStringList usedLeft;
        QStringList usedRight;
        for (const QString &pair : rightValues(m_decl)) {
            const QStringList ids = pair.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A pair is taken only if neither its left nor its right item has been used on that
            // side, since each left item has exactly one partner. After "A X", both "A Y" and "B
            // X" are ignored.
            if (ids.size() != 2 || usedLeft.contains(ids[0]) || usedRight.contains(ids[1]))
                continue;
            const int l = int(left.ids.indexOf(ids[0]));
            const int r = int(right.ids.indexOf(ids[1]));
            if (l < 0 || r < 0)
                continue;
            m_q.answers.append(left.texts[l]);
            m_q.partners.append(right.texts[r]);
            usedLeft.append(ids[0]);
            usedRight.append(ids[1]);
        }
        if (m_q.answers.isEmpty())
            return note(NoteKind::NoRightAnswer);
        m_q.kind = qkSopost;
        // For an associate interaction both sides are the same list, so duplicates are removed
        // before counting. Three left and four right items with three pairs give 6 used of 7,
        // hence the note; four associated items in two separate pairs give 4 of 4 and none.
        QStringList all = left.ids + right.ids;
        all.removeDuplicates();
        if (usedLeft.size() + usedRight.size() < all.size())
            note(NoteKind::UnpairedDropped);
        if (left.pictures || right.pictures)
            note(NoteKind::PicturesLost);
        m_result.questions.append(m_q);
    }

    void readMatch(const XmlNode &interaction)
    {
        const auto sets = interaction.childrenNamed(QStringLiteral("simpleMatchSet"));
        if (sets.size() != 2)
            return note(NoteKind::NoAnswers);
        // The first set becomes the left column and the second the partners, the order in which
        // the pairs name them.
        addPairs(choicesOf(*sets[0], QStringLiteral("simpleAssociableChoice")),
                 choicesOf(*sets[1], QStringLiteral("simpleAssociableChoice")));
    }

    void readAssociate(const XmlNode &interaction)
    {
        const Choices choices = choicesOf(interaction, QStringLiteral("simpleAssociableChoice"));
        // Any choice may stand on either side here, so the same list serves as both.
        addPairs(choices, choices);
    }

    // Accepts the correct response together with the mapping keys that earn the highest value.
    // With the correct value "Paris" and a mapping of Paris=1, paris=1 and Lyon=0.5, "Paris" and
    // "paris" are accepted and Lyon is noted as partial credit.
    void readTextEntry()
    {
        double best = 0;
        for (const auto &entry : m_decl.mapping)
            best = std::max(best, entry.second);
        QStringList accepted = m_decl.correct;
        bool partial = false;
        for (const auto &[key, value] : m_decl.mapping) {
            // The second test matters when no value is positive: best is then 0, and keys worth 0
            // would otherwise be accepted.
            if (value >= best && value > 0)
                accepted.append(key);
            else if (value > 0)
                partial = true;
        }
        // The usual case of a correct value that is also a mapping key would list it twice.
        accepted.removeDuplicates();
        if (accepted.isEmpty())
            return note(NoteKind::NoRightAnswer);
        m_q.kind = qkEnter;
        m_q.answers = accepted;
        if (partial)
            note(NoteKind::PartialDropped);
        m_result.questions.append(m_q);
    }

    ImportResult &m_result;
    const XmlNode &m_item;
    int m_number;
    QMap<QString, Declaration> m_decls;
    Declaration m_decl;
    Question m_q;
};

// A path inside the package, from the folder of the file that names it; nothing when it leads
// outside or is absolute.
std::optional<QString> packagePath(const QString &folder, const QString &relative)
{
    // A colon would mark a drive letter or a URL scheme, and a backslash is a separator on Windows
    // only, so both are refused instead of interpreted.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char(':')) ||
        relative.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Cleaning folds the ".." steps before the test below. From the folder "items",
    // "../images/a.png" becomes "images/a.png" and is accepted; "../../a.png" still begins with
    // ".." and is refused.
    const QString joined = QDir::cleanPath(folder.isEmpty() ? relative : folder + QLatin1Char('/') + relative);
    if (joined.startsWith(QLatin1String("..")) || joined.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return joined;
}

// A zip package with its files indexed by path. The constructor goes through all entries before
// any is read, so a bad name or an excessive total size refuses the package before any item is
// imported.
class Package
{
public:
    explicit Package(const QByteArray &bytes)
        : m_zip(bytes)
    {
        qint64 total = 0;
        for (int i = 0; i < m_zip.entries().size(); ++i) {
            const ZipReader::Entry &e = m_zip.entries()[i];
            const QString name = e.name;
            if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
                name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                throw ImportError(ImportError::PathOutside, name);
            // Adds up the sizes the entries state, since many files that are small enough singly
            // could together exceed the limit.
            total += e.size;
            if (total > kMaxInputBytes)
                throw ImportError(ImportError::TooLarge, QString::number(kMaxInputBytes >> 20));
            // Folders and links stay out of the index, so read answers for them as it does for a
            // missing file.
            if (!e.isFolder && !e.isLink)
                m_index.insert(name, i);
        }
    }

    // The entry's bytes; empty when there is no such file.
    QByteArray read(const QString &path, qint64 maxSize) const
    {
        const auto it = m_index.constFind(path);
        if (it == m_index.cend())
            return {};
        if (m_zip.entries()[*it].size > maxSize)
            throw ImportError(maxSize == kMaxPictureBytes ? ImportError::PictureTooLarge : ImportError::TooLarge,
                              QString::number(maxSize >> 20));
        return m_zip.read(*it, maxSize);
    }

private:
    ZipReader m_zip;
    QHash<QString, int> m_index;
};

QStringList manifestItems(const XmlNode &manifest)
{
    QStringList hrefs;
    const XmlNode *resources = manifest.child(QStringLiteral("resources"));
    if (!resources)
        return hrefs;
    for (const XmlNode *r : resources->childrenNamed(QStringLiteral("resource"))) {
        // Compares only the beginning of the type, because the version follows it, as in
        // imsqti_item_xmlv2p1. Tests, pictures and other resources are passed over.
        if (r->attribute(QStringLiteral("type")).startsWith(QLatin1String("imsqti_item")))
            hrefs.append(r->attribute(QStringLiteral("href")));
    }
    return hrefs;
}

ImportResult readPackage(const QByteArray &bytes)
{
    // The guard spans the whole reading, as entries are unpacked while the items are being read.
    // An ImportError thrown inside isn't caught here and reaches the caller unchanged.
    try {
        const Package package(bytes);
        const QByteArray manifestBytes = package.read(QStringLiteral("imsmanifest.xml"), kMaxInputBytes);
        if (manifestBytes.isEmpty())
            throw ImportError(ImportError::NoManifest);
        ImportResult result;
        int number = 0;
        // The manifest's tree is a temporary that is gone once the loop starts; the list holds its
        // own strings, so nothing refers back to it.
        for (const QString &href : manifestItems(parseXml(manifestBytes))) {
            // Counted before the checks, so the numbers follow the manifest even when an item is
            // skipped.
            ++number;
            const std::optional<QString> path = packagePath({}, href);
            const QByteArray itemBytes = path ? package.read(*path, kMaxInputBytes) : QByteArray();
            // A refused path, a missing entry and an empty file all come out as no bytes, and cost
            // only this item, not the package.
            if (itemBytes.isEmpty()) {
                addNote(result, number, href, NoteKind::Unsupported, QStringLiteral("missing file"));
                continue;
            }
            const XmlNode item = parseXml(itemBytes);
            if (item.name != QLatin1String("assessmentItem")) {
                addNote(result, number, href, NoteKind::Unsupported, item.name);
                continue;
            }
            // Pictures are named relative to the item file. For "items/q1.xml" the folder is
            // "items"; for a file at the top QFileInfo gives ".", which is turned into the empty
            // folder packagePath expects.
            const QString folder = QFileInfo(*path).path() == QLatin1String(".") ? QString() : QFileInfo(*path).path();
            ItemReader(result, item, number).read([&](const QString &src) {
                const std::optional<QString> picture = packagePath(folder, src);
                return picture ? package.read(*picture, kMaxPictureBytes) : QByteArray();
            });
        }
        return result;
    } catch (const ZipError &e) {
        throw ImportError(ImportError::BadZip, e.message());
    }
}

}  // namespace

ImportResult readQti(const QByteArray &bytes, const QString &folder)
{
    // Two letters are enough here, because an empty zip starts with a different record than the
    // one detectFormat looks for, and should still be reported as a package without a manifest.
    if (bytes.startsWith("PK"))
        return readPackage(bytes);
    const XmlNode item = parseXml(bytes);
    if (item.name != QLatin1String("assessmentItem"))
        throw ImportError(ImportError::WrongRoot, item.name);
    ImportResult result;
    ItemReader(result, item, 1).read([&folder](const QString &src) {
        const std::optional<QString> path = packagePath({}, src);
        QFile file(QDir(folder).filePath(path.value_or(QString())));
        // The order matters: without a folder or an accepted path nothing is opened. A picture
        // over the limit is treated as missing here, whereas in a package it stops the import.
        if (folder.isEmpty() || !path || file.size() > kMaxPictureBytes || !file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.read(kMaxPictureBytes);
    });
    return result;
}

}  // namespace interchange
