#pragma once

#include "results/ItemAnalysis.h"

#include <QWidget>

class AdminDatabase;
class CheckList;
class HistogramView;
class ItemScatterView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;
struct AnalysisFilter;

// The page "Анализ": the item analysis of one test, optionally of some groups and days. The
// table of items (coloured by flag), the answers to the chosen item, the summary, two charts,
// and the export of it all to a workbook.
class TFAnalysisPage : public QWidget
{
    Q_OBJECT
public:
    explicit TFAnalysisPage(AdminDatabase &db, QWidget *parent = nullptr);

    // Reads the test titles and the groups afresh; runs each time the page is shown.
    void refill();
    // "Рассчитать".
    void BtnCalculateClick();
    // "Экспорт в Excel".
    void BtnExportClick();
    // Shows the answers to the item of that row of the item table.
    void showResponses(int row);

    const ItemAnalysisResult &result() const { return m_result; }
    QComboBox *testChoice() const { return m_test; }
    CheckList *groupList() const { return m_groups; }
    QTableWidget *itemTable() const { return m_items; }
    QTableWidget *responseTable() const { return m_responses; }
    QLabel *summaryLabel() const { return m_summary; }
    HistogramView *histogram() const { return m_histogram; }
    ItemScatterView *scatter() const { return m_scatter; }

private:
    QWidget *createChoices();
    QWidget *createResults();
    AnalysisFilter filter() const;
    void showResult(int damaged);

    AdminDatabase &m_db;
    ItemAnalysisResult m_result;
    QString m_resultTitle;  // the test that m_result is of
    QComboBox *m_test = nullptr;
    CheckList *m_groups = nullptr;
    QCheckBox *m_byFrom = nullptr;
    QDateEdit *m_from = nullptr;
    QCheckBox *m_byTo = nullptr;
    QDateEdit *m_to = nullptr;
    QTableWidget *m_items = nullptr;
    QLabel *m_responsesHeading = nullptr;
    QTableWidget *m_responses = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_legend = nullptr;  // what the row colours mean
    HistogramView *m_histogram = nullptr;
    ItemScatterView *m_scatter = nullptr;
};
