/*
 * Looks up RTF control words by their exact, case-sensitive name. keyword() has buildTable() make
 * the table on the first call and searches it on each call. Several words may share one value, so
 * the caller learns which action applies and not which word was written: uldb and ulwave both give
 * Underline, headerl and footnote both give SkippedDestination.
 */
#include "richtext/RtfKeywords.h"

#include <string_view>
#include <unordered_map>

namespace richtext {
namespace {

using Table = std::unordered_map<std::string_view, Kw>;

// The keys are views of string literals, which last as long as the program; a key made from a
// temporary string would dangle. Each word may be listed only once, because the map keeps a single
// entry per key and which of two would stay is nothing to rely on. A destination whose text is
// unwanted needs no Kw of its own, just an entry with SkippedDestination. Without \* in front of
// it, an unlisted word does not show that its group is a destination.
Table buildTable()
{
    // Variants are folded together here. cb, highlight and chcbpat all give Background, and li and
    // lin both give LeftIndent. The eight clbrdr and trbrdr words all give Border, so the side a
    // border is on cannot be told from the result.
    return {
        {"ansicpg", Kw::AnsiCodePage}, {"deff", Kw::DefaultFont},
        {"uc", Kw::UnicodeSkip}, {"u", Kw::Unicode},

        {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColourTable}, {"stylesheet", Kw::StyleSheet},
        {"info", Kw::Info}, {"pict", Kw::Picture}, {"shppict", Kw::ShapePicture},
        {"nonshppict", Kw::NonShapePicture}, {"shp", Kw::Shape}, {"shprslt", Kw::ShapeResult},
        {"object", Kw::Object}, {"result", Kw::Result}, {"field", Kw::Field},
        {"fldinst", Kw::FieldInstruction}, {"fldrslt", Kw::FieldResult},
        {"listtable", Kw::ListTable}, {"list", Kw::List}, {"listlevel", Kw::ListLevel},
        {"leveltext", Kw::LevelText}, {"listoverridetable", Kw::ListOverrideTable},
        {"listoverride", Kw::ListOverride}, {"pn", Kw::LegacyList}, {"pntext", Kw::LegacyText},
        {"listtext", Kw::ListText}, {"pntxtb", Kw::LegacyTextBefore}, {"pntxta", Kw::LegacyTextAfter},
        {"header", Kw::SkippedDestination}, {"headerl", Kw::SkippedDestination},
        {"headerr", Kw::SkippedDestination}, {"headerf", Kw::SkippedDestination},
        {"footer", Kw::SkippedDestination}, {"footerl", Kw::SkippedDestination},
        {"footerr", Kw::SkippedDestination}, {"footerf", Kw::SkippedDestination},
        {"footnote", Kw::SkippedDestination}, {"annotation", Kw::SkippedDestination},
        {"levelnumbers", Kw::SkippedDestination}, {"listname", Kw::SkippedDestination},
        {"objdata", Kw::ObjectData}, {"objclass", Kw::ObjectClass},
        {"objname", Kw::SkippedDestination}, {"xe", Kw::SkippedDestination},
        {"tc", Kw::SkippedDestination}, {"txe", Kw::SkippedDestination},
        {"rxe", Kw::SkippedDestination}, {"template", Kw::SkippedDestination},
        {"revtbl", Kw::SkippedDestination}, {"author", Kw::SkippedDestination},
        {"operator", Kw::SkippedDestination}, {"title", Kw::SkippedDestination},
        {"subject", Kw::SkippedDestination}, {"keywords", Kw::SkippedDestination},
        {"comment", Kw::SkippedDestination}, {"doccomm", Kw::SkippedDestination},
        {"creatim", Kw::SkippedDestination}, {"revtim", Kw::SkippedDestination},
        {"printim", Kw::SkippedDestination}, {"buptim", Kw::SkippedDestination},
        {"company", Kw::SkippedDestination}, {"atnid", Kw::SkippedDestination},
        {"atnauthor", Kw::SkippedDestination}, {"bkmkstart", Kw::SkippedDestination},
        {"bkmkend", Kw::SkippedDestination}, {"sp", Kw::SkippedDestination},
        {"shptxt", Kw::SkippedDestination}, {"do", Kw::SkippedDestination},

        {"plain", Kw::Plain}, {"f", Kw::Font}, {"fs", Kw::FontSize}, {"b", Kw::Bold},
        {"i", Kw::Italic}, {"ul", Kw::Underline}, {"uld", Kw::Underline}, {"uldb", Kw::Underline},
        {"uldash", Kw::Underline}, {"uldashd", Kw::Underline}, {"uldashdd", Kw::Underline},
        {"ulth", Kw::Underline}, {"ulw", Kw::Underline}, {"ulwave", Kw::Underline},
        {"ulnone", Kw::UnderlineNone}, {"strike", Kw::Strike}, {"striked", Kw::Strike},
        {"sub", Kw::Sub}, {"super", Kw::Super}, {"nosupersub", Kw::NoSuperSub},
        {"cf", Kw::Foreground}, {"cb", Kw::Background}, {"highlight", Kw::Background},
        {"chcbpat", Kw::Background}, {"v", Kw::Hidden}, {"cs", Kw::CharStyle},

        {"pard", Kw::Pard}, {"ql", Kw::AlignLeft}, {"qc", Kw::AlignCentre}, {"qr", Kw::AlignRight},
        {"qj", Kw::AlignJustify}, {"li", Kw::LeftIndent}, {"lin", Kw::LeftIndent},
        {"ri", Kw::RightIndent}, {"rin", Kw::RightIndent}, {"fi", Kw::FirstIndent},
        {"sb", Kw::SpaceBefore}, {"sa", Kw::SpaceAfter}, {"sl", Kw::LineSpacing},
        {"slmult", Kw::LineMultiple}, {"intbl", Kw::InTable}, {"s", Kw::ParaStyle},
        {"tx", Kw::TabPosition}, {"tqc", Kw::TabCentre}, {"tqr", Kw::TabRight},
        {"tqdec", Kw::TabDecimal}, {"tb", Kw::TabBar}, {"ls", Kw::ListNumber},
        {"ilvl", Kw::ListLevelNumber},

        {"pnlvlblt", Kw::PnBullet}, {"pnlvlbody", Kw::PnBody}, {"pnlvlcont", Kw::PnContinue},
        {"pndec", Kw::PnDecimal}, {"pnucltr", Kw::PnUpperLetter}, {"pnlcltr", Kw::PnLowerLetter},
        {"pnucrm", Kw::PnUpperRoman}, {"pnlcrm", Kw::PnLowerRoman},

        {"listid", Kw::ListId}, {"levelnfc", Kw::LevelNumberFormat},
        {"fcharset", Kw::FontCharset}, {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},

        {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"sect", Kw::Section},
        {"page", Kw::Page}, {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"bullet", Kw::Bullet},
        {"lquote", Kw::LeftQuote}, {"rquote", Kw::RightQuote}, {"ldblquote", Kw::LeftDoubleQuote},
        {"rdblquote", Kw::RightDoubleQuote}, {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace},

        {"trowd", Kw::RowDefaults}, {"cellx", Kw::CellRight}, {"trleft", Kw::RowLeft},
        {"clbrdrt", Kw::Border}, {"clbrdrb", Kw::Border}, {"clbrdrl", Kw::Border},
        {"clbrdrr", Kw::Border}, {"trbrdrt", Kw::Border}, {"trbrdrb", Kw::Border},
        {"trbrdrl", Kw::Border}, {"trbrdrr", Kw::Border}, {"cell", Kw::Cell}, {"row", Kw::Row},
        {"nestcell", Kw::NestedCell}, {"nestrow", Kw::NestedRow}, {"clmgf", Kw::MergeFirst},
        {"clmrg", Kw::MergeNext}, {"clvmgf", Kw::MergeDownFirst}, {"clvmrg", Kw::MergeDownNext},

        {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"dibitmap", Kw::DibBitmap},
        {"wmetafile", Kw::WindowsMetafile}, {"emfblip", Kw::EmfBlip},
        {"wbitmap", Kw::OtherPictureKind}, {"macpict", Kw::OtherPictureKind},
        {"pmmetafile", Kw::OtherPictureKind}, {"picw", Kw::PicWidth}, {"pich", Kw::PicHeight},
        {"picwgoal", Kw::PicGoalWidth}, {"pichgoal", Kw::PicGoalHeight},
        {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY},

        {"objemb", Kw::ObjectKind}, {"objlink", Kw::ObjectKind}, {"objautlink", Kw::ObjectKind},
        {"objsub", Kw::ObjectKind}, {"objpub", Kw::ObjectKind}, {"objicemb", Kw::ObjectKind},
        {"objhtml", Kw::ObjectKind}, {"objocx", Kw::ObjectKind},
    };
}

}  // namespace

// Expects the bare word, without the backslash and without its number: \fs24 has to be looked up
// as fs, since fs24 is not in the table. An empty name gives Unknown, as no key is empty.
Kw keyword(QByteArrayView name)
{
    // Built once, on the first call, even if several threads arrive together, as C++ guarantees
    // for local statics. Later calls only read it.
    static const Table table = buildTable();
    // The view covers the caller's bytes without a copy, so a lookup allocates nothing. The size
    // is passed because the bytes need not end in a zero, and the view is not kept after the
    // search.
    const auto it = table.find(std::string_view(name.data(), size_t(name.size())));
    // No entry maps to Unknown, so this result means that the word is not listed.
    return it == table.end() ? Kw::Unknown : it->second;
}

}  // namespace richtext
