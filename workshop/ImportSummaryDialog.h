#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
namespace interchange {
struct Report;
}

// "Импорт вопросов": what a file brings before it goes into a test: its questions by kind and
// every question skipped or changed on the way, with the reason. The author adds them to the
// open test, makes a new test of them, or leaves everything as it was. A file that brings no
// question never gets here: the import refuses it.
class TFImportSummary : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Cancel, AddToTest, NewTest };

    explicit TFImportSummary(QWidget *parent = nullptr);
    ~TFImportSummary() override;

    // Shows the summary modally; kindNames name the question kinds as the editor does.
    Choice ask(const QString &fileName, const interchange::Report &report, const QStringList &kindNames);

private:
    QLabel *m_file;
    QLabel *m_counts;
    QListWidget *m_notes;
    Choice m_choice = Choice::Cancel;
};
