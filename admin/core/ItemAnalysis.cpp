#include "admin/core/ItemAnalysis.h"
#include "admin/core/AdminMessages.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Sums for the mean and the correlation of two series, plus whether either is constant:
// a correlation is only defined when both vary, and that is decided exactly, not by rounding.
class PairSums
{
public:
    void add(double x, double y)
    {
        if (m_n == 0) {
            m_firstX = x;
            m_firstY = y;
        }
        m_xVaries |= x != m_firstX;
        m_yVaries |= y != m_firstY;
        ++m_n;
        m_x += x;
        m_y += y;
        m_xx += x * x;
        m_yy += y * y;
        m_xy += x * y;
    }

    int count() const { return m_n; }
    double meanX() const { return double(m_x / m_n); }
    double varianceX() const { return m_xVaries ? double(m_xx / m_n - (m_x / m_n) * (m_x / m_n)) : 0.0; }

    std::optional<double> correlation() const
    {
        if (m_n < 2 || !m_xVaries || !m_yVaries)
            return std::nullopt;
        const long double n = m_n;
        const long double cov = n * m_xy - m_x * m_y;
        const long double vx = n * m_xx - m_x * m_x;
        const long double vy = n * m_yy - m_y * m_y;
        return double(cov / std::sqrt(vx * vy));
    }

private:
    int m_n = 0;
    double m_firstX = 0, m_firstY = 0;
    bool m_xVaries = false, m_yVaries = false;
    long double m_x = 0, m_y = 0, m_xx = 0, m_yy = 0, m_xy = 0;
};

struct ItemAccumulator {
    QByteArray text;
    PairSums rightAndRest;  // x against the rest score
    QHash<QPair<QByteArray, bool>, int> answers;
};

// The entries of one attempt, each item once (the first entry when a list repeats one), in
// item order.
QVector<const DetailsEntry *> distinctEntries(const AnalysedAttempt &attempt)
{
    QVector<const DetailsEntry *> entries;
    entries.reserve(attempt.entries.size());
    for (const DetailsEntry &e : attempt.entries)
        entries.append(&e);
    // Entries of one item stay in list order: they lie in one array, so their addresses say it.
    const auto byItem = [](const DetailsEntry *a, const DetailsEntry *b) {
        return a->Question != b->Question ? a->Question < b->Question : a < b;
    };
    std::sort(entries.begin(), entries.end(), byItem);
    const auto sameItem = [](const DetailsEntry *a, const DetailsEntry *b) { return a->Question == b->Question; };
    entries.erase(std::unique(entries.begin(), entries.end(), sameItem), entries.end());
    return entries;
}

QVector<ResponseCount> sortedResponses(const QHash<QPair<QByteArray, bool>, int> &answers, int n)
{
    QVector<ResponseCount> responses;
    responses.reserve(answers.size());
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        responses.append({it.key().first, it.value(), it.key().second, 100.0 * it.value() / n});
    std::sort(responses.begin(), responses.end(), [](const ResponseCount &a, const ResponseCount &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.answer != b.answer)
            return a.answer < b.answer;
        return a.right > b.right;
    });
    return responses;
}

double medianOf(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void summarisePercentages(const QVector<AnalysedAttempt> &attempts, TestSummary &summary)
{
    summary.attempts = int(attempts.size());
    if (attempts.isEmpty())
        return;
    QVector<double> percents;
    percents.reserve(attempts.size());
    PairSums sums;
    for (const AnalysedAttempt &a : attempts) {
        percents.append(a.percent);
        sums.add(a.percent, 0);
        const int bin = std::clamp(int(std::floor(a.percent / 10)), 0, TestSummary::kBins - 1);
        ++summary.histogram[size_t(bin)];
    }
    summary.mean = sums.meanX();
    summary.median = medianOf(percents);
    summary.sd = std::sqrt(std::max(0.0, sums.varianceX()));
}

// KR-20 over the attempts that put every one of the k items; `columns` maps a question
// number to its item index.
void computeAlpha(const QVector<AnalysedAttempt> &attempts, const QHash<qint16, int> &columns, TestSummary &summary)
{
    const int k = int(columns.size());
    QVector<PairSums> itemSums(k);
    PairSums totals;
    for (const AnalysedAttempt &a : attempts) {
        const QVector<const DetailsEntry *> entries = distinctEntries(a);
        if (entries.size() != k)
            continue;
        int total = 0;
        for (const DetailsEntry *e : entries) {
            const int x = e->Balls > 0;
            itemSums[columns.value(e->Question)].add(x, 0);
            total += x;
        }
        totals.add(total, 0);
    }
    summary.alphaAttempts = totals.count();
    if (k < 2 || totals.count() < 2)
        return;
    const double totalVariance = totals.varianceX();
    if (totalVariance == 0)
        return;
    double itemVariances = 0;
    for (const PairSums &s : itemSums)
        itemVariances += s.varianceX();
    summary.alpha = double(k) / (k - 1) * (1 - itemVariances / totalVariance);
}

}  // namespace

const ResponseCount *ItemStats::topWrongAnswer() const
{
    const auto it = std::find_if(responses.cbegin(), responses.cend(), [](const ResponseCount &r) { return !r.right; });
    return it == responses.cend() ? nullptr : &*it;
}

ItemAnalysisResult analyseItems(const QVector<AnalysedAttempt> &attempts)
{
    QMap<qint16, ItemAccumulator> accumulators;
    for (const AnalysedAttempt &a : attempts) {
        for (const DetailsEntry *e : distinctEntries(a)) {
            ItemAccumulator &item = accumulators[e->Question];
            const bool right = e->Balls > 0;
            item.text = e->QuestionText;
            item.rightAndRest.add(right, double(a.balls) - e->Balls);
            ++item.answers[qMakePair(e->AnswerText, right)];
        }
    }

    ItemAnalysisResult result;
    QHash<qint16, int> columns;
    for (auto it = accumulators.cbegin(); it != accumulators.cend(); ++it) {
        const ItemAccumulator &acc = it.value();
        ItemStats item;
        item.number = it.key() + 1;
        item.text = acc.text;
        item.n = acc.rightAndRest.count();
        item.facility = 100 * acc.rightAndRest.meanX();
        if (const std::optional<double> r = acc.rightAndRest.correlation())
            item.discrimination = 100 * *r;
        item.responses = sortedResponses(acc.answers, item.n);
        item.flags = itemFlags(item);
        columns.insert(it.key(), int(result.items.size()));
        result.items.append(std::move(item));
    }
    summarisePercentages(attempts, result.summary);
    computeAlpha(attempts, columns, result.summary);
    return result;
}

unsigned itemFlags(const ItemStats &item)
{
    unsigned flags = 0;
    if (item.facility > kEasyAbove)
        flags |= ItemTooEasy;
    if (item.facility < kHardBelow)
        flags |= ItemTooHard;
    if (item.discrimination && *item.discrimination < kCheckKeyBelow)
        flags |= ItemCheckKey;
    return flags;
}

QString itemFlagText(unsigned flags)
{
    QStringList texts;
    if (flags & ItemTooEasy)
        texts << admin::adminText("sFlagTooEasy");
    if (flags & ItemTooHard)
        texts << admin::adminText("sFlagTooHard");
    if (flags & ItemCheckKey)
        texts << admin::adminText("sFlagCheckKey");
    return texts.join(QStringLiteral(", "));
}
