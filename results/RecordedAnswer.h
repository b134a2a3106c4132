#pragma once

#include "results/Scoring.h"

#include <QByteArray>

// The way back from a recorded answer text ("Details", the offline result file) to the answer on
// screen, so that a recorded attempt can be scored again by the checkers against a corrected
// test. The texts are those the checkers record: the variant's text for a single choice; the
// ticked variants, the "left - right" pairs and the ordered items each followed by "; "; the
// typed text as typed. A multiple choice recorded with nothing between the variants (as older
// records have it) is read too.
enum class AnswerMatch {
    Matched,
    NotMatched,  // a text is not among the question's texts (they were edited)
    OtherKind,   // the text has the form of another kind of question
};

struct RecordedAnswer {
    AnswerMatch match = AnswerMatch::NotMatched;
    ShownAnswer answer;  // in the question's own order (the file's, unshuffled)
};

// `q` is a row of the question table that exists.
RecordedAnswer answerFromText(const TKVTest &test, int q, const QByteArray &answerText);
