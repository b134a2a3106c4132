#pragma once

#include "testdoc/KVTest.h"

#include <QWidget>
#include <array>

class QAction;
class QVBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QStackedWidget;
class QStyledItemDelegate;

// The answer editor below the question text: one panel per kind of question. The panels hold
// the current question's answers between showing and storing it.
class TAnswerPanels : public QWidget
{
    Q_OBJECT
public:
    explicit TAnswerPanels(QWidget *parent = nullptr);

    // Shows the panel of the question's kind filled from its answer row.
    void showAnswers(const TKVTest &test, const TQuestionTableItem &entry);
    // Copies the panel back into the question's answer row.
    void storeAnswers(TKVTest &test, const TQuestionTableItem &entry) const;

    QListWidget *radioList() const { return m_radioList; }
    QListWidget *sortList() const { return m_sortList; }

    // The author's text for an answer variant: a text that starts with "я" gets a blank in front.
    static QString enteredText(const QString &typed);

Q_SIGNALS:
    // The answers were changed by the author.
    void modified();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeRadioCheckPanel();
    QWidget *makeSopostPanel();
    QWidget *makeEnterPanel();
    QWidget *makeSortPanel();
    // The "Новый", "Изменить" and "Удалить" commands of a variant list, with their buttons.
    QVBoxLayout *addVariantCommands(QWidget *panel, QListWidget *list, const std::array<const char *, 3> &names);

    void newVariant(QListWidget *list);
    void changeVariant(QListWidget *list);
    void deleteVariant(QListWidget *list);
    void moveSortItem(int step);
    void onItemTicked(QListWidgetItem *item);
    void fillList(QListWidget *list, const QByteArray &linesText, bool checkable);

    QStackedWidget *m_pages;
    QWidget *m_radioPanel;
    QWidget *m_sopostPanel;
    QWidget *m_enterPanel;
    QWidget *m_sortPanel;
    QListWidget *m_radioList;
    QStyledItemDelegate *m_radioDelegate;
    QPlainTextEdit *m_sopSource;
    QPlainTextEdit *m_sopDest;
    QPlainTextEdit *m_enter;
    QListWidget *m_sortList;
    bool m_singleChoice = true;
    bool m_filling = false;
};

// A memo's text as a "lines" text and back.
QByteArray memoLines(const QPlainTextEdit *memo);
void setMemoLines(QPlainTextEdit *memo, const QByteArray &linesText);
