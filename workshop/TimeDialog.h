#pragma once

#include "testdoc/KVTest.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;

// "Время на тест": the time limit of the whole attempt as hours, minutes and seconds.
class TFTimeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFTimeDlg(QWidget *parent = nullptr);
    ~TFTimeDlg() override;

    // Fills the controls from the test and shows the dialog modally; true when OK wrote the limit.
    bool edit(TKVTest &test);

private:
    void confirm();

    QCheckBox *m_limited;
    QLineEdit *m_time;
    double m_confirmedLimit = 0;
};
