#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The test document. Texts are Windows-1251 bytes as in the file; "lines" texts hold one item
// per line, each ended by CR LF; rich texts (Description, every Text) are RTF bytes.

enum TQuestionKind : quint8 { qkRadio = 0, qkCheck = 1, qkSopost = 2, qkEnter = 3, qkSort = 4 };
constexpr int kQuestionKindCount = 5;

// Inline text limits of the record: longer text is cut when assigned.
constexpr qsizetype kIdLength = 6;
constexpr qsizetype kVersionLength = 7;
constexpr qsizetype kNameLength = 255;

struct TTestCriteries {
    QByteArray Marks;  // lines, best mark first
    QByteArray Spare;
    QVector<quint8> Thresholds;  // one entry fewer than Marks has lines
    bool operator==(const TTestCriteries &) const = default;
};

struct TTestDetails {
    QByteArray Name;
    quint16 QuestionCount = 0;
    quint16 AskCount = 0;
    double TimeLimit = 0;  // day fraction; 0 means no limit
    bool ShuffleQuestions = false;
    TTestCriteries Criteries;
    bool AllowSkip = false;
    bool ShowWelcome = true;
    QByteArray MarkCaption;
    QByteArray Description;
    QByteArray Author;
    bool ShuffleAnswers = true;
    bool operator==(const TTestDetails &) const = default;
};

struct TTestSecurity {
    QByteArray PasswordDigest;
    bool AllowEducation = true;
    bool operator==(const TTestSecurity &) const = default;
};

struct THeader {
    QByteArray Id;
    QByteArray Version;
    TTestDetails Details;
    TTestSecurity Security;
    bool operator==(const THeader &) const = default;
};

struct TQuestionTableItem {
    quint8 Kind = qkRadio;
    quint16 Index = 0;
    QByteArray Comment;
    qint8 Price = 1;
    QByteArray Hint;
    bool operator==(const TQuestionTableItem &) const = default;
};

struct TRadioQuestion {
    QByteArray Text;
    quint8 Right = 0;  // line of the correct variant
    QByteArray Answers;
    bool operator==(const TRadioQuestion &) const = default;
};

struct TCheckQuestion {
    QByteArray Text;
    QByteArray Answers;
    QVector<bool> Right;  // one per variant
    bool operator==(const TCheckQuestion &) const = default;
};

struct TSopostQuestion {
    QByteArray Text;
    QByteArray Left;
    QByteArray Right;  // line i is the partner of line i of Left
    bool operator==(const TSopostQuestion &) const = default;
};

struct TEnterQuestion {
    QByteArray Text;
    QByteArray Answers;  // every accepted answer
    bool operator==(const TEnterQuestion &) const = default;
};

struct TSortQuestion {
    QByteArray Text;
    QByteArray Items;  // in their correct order
    bool operator==(const TSortQuestion &) const = default;
};

struct TQuestions {
    QVector<TQuestionTableItem> QuestionTable;
    QVector<TRadioQuestion> Radio;
    QVector<TCheckQuestion> Check;
    QVector<TSopostQuestion> Sopost;
    QVector<TEnterQuestion> Enter;
    QVector<TSortQuestion> Sort;
    bool operator==(const TQuestions &) const = default;
};

struct TKVTest {
    bool AskPassword = true;  // not stored in the file
    THeader Header;
    TQuestions Questions;
    QString FileName;  // not stored in the file
    bool operator==(const TKVTest &) const = default;
};

// Puts the document into its default state: no questions, no criteria, no password, no time
// limit, version "1.2.6", the default mark caption.
void ResetTest(TKVTest &test);

// Rich text of the question of a table row, or an empty array for an unknown kind or a bad row.
QByteArray QuestionRichText(const TKVTest &test, int row);

// Replaces the rich text of the question of a table row; nothing happens for a bad row.
void SetQuestionRichText(TKVTest &test, int row, const QByteArray &rtf);

// Text cut to an inline length.
QByteArray shortText(const QByteArray &text, qsizetype length);
