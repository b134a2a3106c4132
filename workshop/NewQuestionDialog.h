#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

// "Новый вопрос": the author picks the kind of the question to add. Created once; keeps its
// last selection and hint between uses.
class TFNewQ : public QDialog
{
    Q_OBJECT
public:
    explicit TFNewQ(QWidget *parent = nullptr);
    ~TFNewQ() override;

    // 0..4 (TQuestionKind), or -1 when none is selected.
    int selectedKind() const;

private:
    void showKindHint(int kind);
    void confirm();

    QListWidget *m_kinds;
    QLabel *m_hint;
};
