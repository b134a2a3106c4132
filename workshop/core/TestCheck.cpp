/*
 * Looks for defects in a test and lists each as a row with its text, icon and the action a click
 * leads to. CheckTest first judges the name and the number of questions, then every question in
 * table order, and last the version and the mark scale. The two checks made per question are
 * independent, so neither stops the other.
 */
#include "workshop/core/TestCheck.h"

#include "common/Format.h"
#include "common/Lines.h"
#include "workshop/core/Messages.h"

namespace {

const QByteArray kCurrentVersion = QByteArrayLiteral("1.2.6");
// Fewer thresholds than this means fewer than five marks: too coarse a scale.
constexpr int kEnoughThresholds = 4;
constexpr int kEnoughQuestions = 3;

template <typename Row, typename Field>
bool emptyField(const QVector<Row> &rows, int index, Field field)
{
    // A question whose row is missing has nothing to offer either.
    return index >= rows.size() || (rows.at(index).*field).isEmpty();
}

bool hasNoAnswers(const TQuestions &q, const TQuestionTableItem &entry)
{
    switch (entry.Kind) {
    case qkRadio: return emptyField(q.Radio, entry.Index, &TRadioQuestion::Answers);
    case qkCheck: return emptyField(q.Check, entry.Index, &TCheckQuestion::Answers);
    // Only the left column is looked at here; a right column of another length is reported by
    // matchingListsDiffer.
    case qkSopost: return emptyField(q.Sopost, entry.Index, &TSopostQuestion::Left);
    case qkEnter: return emptyField(q.Enter, entry.Index, &TEnterQuestion::Answers);
    case qkSort: return emptyField(q.Sort, entry.Index, &TSortQuestion::Items);
    }
    return false;
}

bool matchingListsDiffer(const TQuestions &q, const TQuestionTableItem &entry)
{
    // A missing row is not compared, since hasNoAnswers already reports it.
    if (entry.Kind != qkSopost || entry.Index >= q.Sopost.size())
        return false;
    const TSopostQuestion &row = q.Sopost.at(entry.Index);
    return lines::count(row.Left) != lines::count(row.Right);
}

QString questionMessage(const char *name, int position)
{
    // The text counts questions from 1 while TBugRow keeps the position from 0, so position 0
    // reads as "1".
    return formatMessage(creatorText(name), {QString::number(position + 1)});
}

}  // namespace

QVector<TBugRow> CheckTest(const TKVTest &test)
{
    const TTestDetails &details = test.Header.Details;
    const TQuestions &questions = test.Questions;
    QVector<TBugRow> rows;
    if (details.Name.isEmpty())
        rows.append({creatorText("sBugName"), biWarning, baGeneral, -1});
    if (questions.QuestionTable.size() < kEnoughQuestions)
        rows.append({creatorText("sBugLittleQ"), biWarning, baNone, -1});
    for (int i = 0; i < questions.QuestionTable.size(); ++i) {
        const TQuestionTableItem &entry = questions.QuestionTable.at(i);
        if (hasNoAnswers(questions, entry))
            rows.append({questionMessage("sBugQuestion", i), biWarning, baQuestion, i});
        if (matchingListsDiffer(questions, entry))
            rows.append({questionMessage("sBugSopost", i), biError, baQuestion, i});
    }
    // The scale is judged only when the version matches, so a test of another version gets the
    // version warning alone, however few thresholds it has. Four thresholds pass, three give the
    // error.
    if (test.Header.Version != kCurrentVersion)
        rows.append({creatorText("sBugVer"), biWarning, baSave, -1});
    else if (details.Criteries.Thresholds.size() < kEnoughThresholds)
        rows.append({creatorText("sBugCrit"), biError, baCriteria, -1});
    return rows;
}
