#pragma once

#include "testdoc/KVTest.h"

#include <QDialog>

class QSpinBox;
class QTableWidget;

// "Критерии оценки": the marks, best first, with the percentage range of each. Row r of the
// grid shows boundary r-1 ("от, %") and boundary r ("выше, %"); the inner boundaries are the
// stored thresholds.
class TFCriteriesNew : public QDialog
{
    Q_OBJECT
public:
    explicit TFCriteriesNew(QWidget *parent = nullptr);
    ~TFCriteriesNew() override;

    // Fills the grid from the test and shows the dialog modally; true when OK wrote the criteria.
    bool edit(TKVTest &test);

private:
    void fill(const TTestCriteries &criteria);
    void store(TTestCriteries &criteria) const;
    void setMarkCount(int count);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // Keeps the boundaries in order while a cell is being typed; answers the text the cell
    // itself should show.
    QString coupleBoundaries(int row, int column, const QString &typed);

    QSpinBox *m_counter;
    QTableWidget *m_table;
};
