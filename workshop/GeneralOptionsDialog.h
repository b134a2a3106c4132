#pragma once

#include "testdoc/KVTest.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Основные настройки теста": name, author, modes, the mark caption and how many questions an
// attempt shows.
class TFGeneralOpt : public QDialog
{
    Q_OBJECT
public:
    explicit TFGeneralOpt(QWidget *parent = nullptr);
    ~TFGeneralOpt() override;

    // Fills the controls from the test and shows the dialog modally; true when OK wrote the
    // settings back (the caller then updates its caption).
    bool edit(TKVTest &test);

private:
    void fill(const TKVTest &test);
    void store(TKVTest &test) const;

    QLineEdit *m_name;
    QLineEdit *m_author;
    QCheckBox *m_allowEducation;
    QCheckBox *m_allowSkip;
    QCheckBox *m_showWelcome;
    QLineEdit *m_markCaption;
    QSpinBox *m_askCount;
    QLabel *m_questionCount;
    QCheckBox *m_shuffleQuestions;
    QCheckBox *m_shuffleAnswers;
};
