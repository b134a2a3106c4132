#pragma once

#include "richtext/RtfDocumentBuilder.h"
#include "richtext/RtfKeywords.h"
#include "richtext/RtfPictures.h"
#include "richtext/RtfProps.h"
#include "richtext/RtfTables.h"
#include "richtext/RtfTokenizer.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QTextDocument;

namespace richtext {

enum class Destination : uint8_t {
    Body,              // document text
    Ignored,           // control words count, text is dropped (\object around its \result)
    FontTable,
    ColourTable,
    StyleSheet,
    Picture,
    FieldInstruction,
    ListTable,
    ListDefinition,
    ListLevel,
    ListLevelText,
    ListOverrideTable,
    ListOverride,
    LegacyList,        // {\*\pn ...}
    LegacyTextBefore,  // {\pntxtb ...}
    LegacyTextAfter,   // {\pntxta ...}
    ObjectClass,       // {\*\objclass ...}
    ObjectData,        // {\*\objdata ...}
};

struct GroupState {
    Destination dest = Destination::Body;
    CharProps chr;
    ParaProps para;
    int unicodeSkip = 1;  // \uc
};

// The state machine behind readRtf: one pass over the tokens with an explicit stack of group
// states (no recursion). Beyond kMaxDepth nested groups it keeps reading text with the
// innermost state it has instead of pushing more.
class RtfReaderMachine
{
public:
    static constexpr std::size_t kMaxDepth = 10000;

    RtfReaderMachine(const QByteArray &rtf, QTextDocument &doc);
    void run();

private:
    void openGroup();
    void closeGroup();
    void skipGroup();
    void leaveGroup(const GroupState &closed, GroupState &parent);
    void handleWord(const RtfToken &token);
    void handleSymbol(const RtfToken &token);
    void handleText(QByteArrayView bytes);
    void handleBinary(QByteArrayView bytes);
    void appendCharacter(char16_t c);
    void appendByte(unsigned char b);

    bool handleDestination(Kw kw, bool atGroupStart);
    bool handleDocumentWord(Kw kw, const RtfToken &token);
    bool handleTableDefinitionWord(Kw kw, const RtfToken &token);
    bool handleDefinitionWord(Kw kw, const RtfToken &token);
    bool handleCharWord(Kw kw, const RtfToken &token);
    bool handleParaWord(Kw kw, const RtfToken &token);
    bool handleBodyWord(Kw kw);
    bool handlePictureWord(Kw kw, const RtfToken &token);
    void handleLegacyListWord(Kw kw);
    bool handleObjectWord(Kw kw, const RtfToken &token);

    void fontTableText(QByteArrayView bytes);
    void colourTableText(QByteArrayView bytes);
    void styleSheetText(QByteArrayView bytes);
    void hexText(QByteArrayView bytes, QByteArray &out);
    void appendToDestination(QStringView text);
    void finishFont();
    codepages::CodePage codePageOf(int font);
    void finishPicture();
    void applyStyle(int number, bool paragraph);
    QString hyperlinkTarget() const;

    GroupState &state() { return m_states.back(); }

    RtfTokenizer m_tokens;
    QTextDocument &m_doc;
    RtfTables m_tables;
    RtfDocumentBuilder m_builder;
    std::vector<GroupState> m_states;
    std::size_t m_overflow = 0;    // groups opened beyond kMaxDepth
    bool m_starPending = false;    // the last token was \*
    bool m_groupJustOpened = false;
    int m_skipCount = 0;           // fallback characters still to skip after \u

    static constexpr int kNoFont = -2;
    int m_codePageFont = kNoFont;  // the font whose code page m_codePage is
    codepages::CodePage m_codePage = codepages::CodePage::Windows1251;

    FontDef m_font;
    int m_fontNumber = -1;
    std::size_t m_fontGroupDepth = 0;  // depth of the group that holds the font entry
    bool m_fontNamed = false;      // the name of m_font ended with ';'
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
    int m_styleNumber = -1;
    ListDef m_list;
    int m_listId = 0;
    int m_overrideListId = 0;
    int m_overrideNumber = 0;
    QString m_legacyText;
    QString m_fieldInstruction;

    PictureProps m_picture;
    QByteArray m_pictureData;
    int m_hexHigh = -1;
    int m_pictureCount = 0;
    PictureBudget m_pictureBudget;

    // The \object group being read: its picture in \result is the first one read inside it.
    struct ObjectInProgress {
        std::size_t depth = 0;  // size of the state stack inside the group; 0: no object
        QByteArray kind;
        QByteArray objectClass;
        QByteArray data;
        bool shown = false;     // its picture has been inserted
    };
    ObjectInProgress m_object;
};

}  // namespace richtext
