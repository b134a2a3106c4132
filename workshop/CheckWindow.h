#pragma once

#include "testdoc/KVTest.h"

#include <QWidget>

class QTableWidget;

// "Проверка теста": the defects of the test, each row leading to the place where it is mended.
// A tool window that stays on top and doesn't block the main window.
class TFCheckBug : public QWidget
{
    Q_OBJECT
public:
    explicit TFCheckBug(QWidget *parent = nullptr);
    ~TFCheckBug() override;

    // Not visible: rebuilds the list from the test and shows the window; visible: only raises it.
    void showFor(const TKVTest &test);

Q_SIGNALS:
    void saveRequested();
    void generalRequested();
    void criteriaRequested();
    void questionRequested(int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild(const TKVTest &test);
    void actOnRow(int row);

    QTableWidget *m_bugs;
};
