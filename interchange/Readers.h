#pragma once

#include "interchange/Interchange.h"

// The readers of each format and what they share. Every reader numbers the questions of the
// file from 1 (skipped ones too) and puts a note on each one it skips or changes.
namespace interchange {

ImportResult readGift(const QString &text, const ImportOptions &options);
ImportResult readAiken(const QString &text);
ImportResult readMoodleXml(const QByteArray &bytes, const ImportOptions &options);
// One assessmentItem file, or a content package (zip with imsmanifest.xml).
// A single item's pictures come from `folder` (none when it is empty).
ImportResult readQti(const QByteArray &bytes, const QString &folder);

// A text file: UTF-8 with or without a byte-order mark; not valid UTF-8, Windows-1251.
QString decodeText(const QByteArray &bytes);

// One variant of a choice question as the source gives it.
struct ChoiceAnswer {
    QString text;      // plain text
    double weight = 0; // percent; positive means right
    QString feedback;  // plain text
    bool hadPicture = false;
};

// Builds the choice question from its variants and adds it, or notes why it is skipped:
// `single` when the source lets the learner pick one. One right answer (the best when
// single) gives single choice, several give multiple choice. The hint is `general`: the
// feedback of single answers would give the right one away, so it is noted as dropped.
void addChoiceQuestion(ImportResult &result, Question question, const QVector<ChoiceAnswer> &answers,
                       bool single, int number, const QString &general);

// A matching question of the pairs in question.answers and question.partners; `unpaired`
// when the source had items without a partner, which were left out.
void addMatching(ImportResult &result, Question question, bool unpaired, int number);

// A typed-answer question: the answers at 100 % are accepted, partial ones and the answers'
// feedback are noted.
void addTypedAnswer(ImportResult &result, Question question, const QVector<ChoiceAnswer> &answers, int number);

void addNote(ImportResult &result, int number, const QString &name, NoteKind kind, const QString &detail = {});

// The true/false question as single choice: `answerIsTrue` says which variant is right.
// `answerFeedback` is what the source says on either answer, which is noted as dropped.
void addTrueFalse(ImportResult &result, Question question, bool answerIsTrue, const QStringList &answerFeedback,
                  int number, const ImportOptions &options);

// Reads a number as written in these formats ("1.0000000", "50", "-33.33333").
double parseNumber(const QString &text, double fallback);

}  // namespace interchange
