#pragma once

#include "district/Pg.h"
#include "results/Details.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// A school's register read from its folder and turned into the rows of the district tables.
namespace district {

// One record: its number, the other columns as parameters (UTF-8 texts, numbers as text) and a
// digest of all of it, by which a later push sees whether it changed.
struct RegisterRow {
    qint32 key = 0;
    QVector<pg::Param> values;
    QByteArray digest;
};

// An attempt as read: its "Details" stay undecoded until the push sends it (withAnswers), so
// that a push of a few new attempts decodes only those. Its digest covers the raw "Details".
struct AttemptRow : RegisterRow {
    QByteArray title;  // the caption without its end, UTF-8
    QByteArray details;  // the raw "Details"
    // Filled by withAnswers:
    bool readable = false;  // whether "Details" could be decoded; sent without answers if not
    QVector<DetailsEntry> answers;
    // Each entry whose question an earlier entry of the list put already; the item analysis
    // counts a question once, by its first entry.
    QVector<bool> repeated;
};

// Column order of RegisterRow::values, as the push writes them.
enum GroupColumn { GroupName, GroupComment };
enum LearnerColumn { LearnerName, LearnerGroup, LearnerRegistered };
enum AttemptColumn {
    AttemptCaption, AttemptTitle, AttemptEnding, AttemptUser, AttemptDate, AttemptTimeStart, AttemptTimeEnd,
    AttemptQuestions, AttemptRight, AttemptSkipped, AttemptBalls, AttemptMark, AttemptDetailsReadable,
    AttemptItems, AttemptItemsRight  // the last three appended by withAnswers
};

struct SchoolRegister {
    QVector<RegisterRow> groups;
    QVector<RegisterRow> learners;
    QVector<AttemptRow> attempts;
};

// Reads the three tables of `dbDir` under the folder lock. With `pseudonymKey` every learner's
// name becomes its keyed digest (pseudonymOf). Throws EDatabaseError for a missing or damaged
// table: then nothing is to be sent.
SchoolRegister readSchoolRegister(const QString &dbDir, const std::optional<QByteArray> &pseudonymKey = {});

// `row` with its "Details" decoded: the answers, and the values that follow from them
// (AttemptDetailsReadable and after). Texts that recur are shared through `texts`.
AttemptRow withAnswers(const AttemptRow &row, SharedTexts &texts);

// HMAC-SHA256 of the name's bytes under the school's key, as 64 hexadecimal digits: the same
// learner gets the same pseudonym in every push, and nobody without the key gets the name back.
QByteArray pseudonymOf(const QByteArray &name, const QByteArray &key);

// A register text (Windows-1251) as the database keeps it: UTF-8, a zero byte as "?".
QByteArray utf8Of(const QByteArray &cp1251Text);

}  // namespace district
