#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace richtext {

// The control words the reader acts on. Anything else is ignored (and a destination
// introduced by \* that is not listed here is skipped whole).
enum class Kw : uint16_t {
    Unknown,
    // document
    AnsiCodePage, DefaultFont, UnicodeSkip, Unicode,
    // destinations
    FontTable, ColourTable, StyleSheet, Info, Picture, ShapePicture, NonShapePicture, Shape,
    ShapeResult, Object, Result, Field, FieldInstruction, FieldResult, ListTable, List, ListLevel,
    LevelText, ListOverrideTable, ListOverride, LegacyList, LegacyText, ListText, LegacyTextBefore,
    LegacyTextAfter, ObjectClass, ObjectData, SkippedDestination,
    // character
    Plain, Font, FontSize, Bold, Italic, Underline, UnderlineNone, Strike, Sub, Super, NoSuperSub,
    Foreground, Background, Hidden, CharStyle,
    // paragraph
    Pard, AlignLeft, AlignCentre, AlignRight, AlignJustify, LeftIndent, RightIndent, FirstIndent,
    SpaceBefore, SpaceAfter, LineSpacing, LineMultiple, InTable, ParaStyle, TabPosition,
    TabCentre, TabRight, TabDecimal, TabBar, ListNumber, ListLevelNumber,
    // legacy list properties (inside {\*\pn})
    PnBullet, PnBody, PnContinue, PnDecimal, PnUpperLetter, PnLowerLetter, PnUpperRoman,
    PnLowerRoman,
    // list table
    ListId, LevelNumberFormat,
    // font table, colour table
    FontCharset, Red, Green, Blue,
    // text and breaks
    Par, Line, Tab, Section, Page, EmDash, EnDash, Bullet, LeftQuote, RightQuote, LeftDoubleQuote,
    RightDoubleQuote, EmSpace, EnSpace,
    // tables
    RowDefaults, CellRight, RowLeft, Border, Cell, Row, NestedCell, NestedRow, MergeFirst,
    MergeNext, MergeDownFirst, MergeDownNext,
    // pictures
    PngBlip, JpegBlip, DibBitmap, WindowsMetafile, EmfBlip, OtherPictureKind, PicWidth, PicHeight,
    PicGoalWidth, PicGoalHeight, PicScaleX, PicScaleY,
    // embedded objects
    ObjectKind,
};

Kw keyword(QByteArrayView name);

}  // namespace richtext
