#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;
struct TKVTest;

// "Печать вариантов": paper variants of the test as one PDF: how many, numbered from which, the
// set number that makes the same set again, what to print (variants, answer sheets, key) and
// the paper size; then where to save it, and the desktop's viewer opens it.
class TFPrintVariants : public QDialog
{
    Q_OBJECT

public:
    // Opens a written document; false when nothing could open it.
    using FileOpener = std::function<bool(const QString &path)>;

    explicit TFPrintVariants(QWidget *parent = nullptr);
    ~TFPrintVariants() override;

    void setDocument(const TKVTest *test);
    // Folder the save dialog starts in: the user's documents unless set; then the last one used.
    void setFolder(const QString &folder);
    void setFileOpener(FileOpener opener);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void print();
    int chosenParts() const;
    QString suggestedPath() const;

    const TKVTest *m_test = nullptr;
    QString m_folder;
    FileOpener m_open;
    QSpinBox *m_count;
    QSpinBox *m_first;
    QSpinBox *m_seed;
    QCheckBox *m_questions;
    QCheckBox *m_sheets;
    QCheckBox *m_key;
    QCheckBox *m_duplex;
    QComboBox *m_paper;
};
