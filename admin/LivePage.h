#pragma once

#include "admin/core/LiveRoom.h"

#include <QWidget>
#include <memory>

class AdminDatabase;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

// The page "Сейчас": the attempts running in the room, one row each, polled every 3 s while
// the page is shown (change notifications do not cross a network share).
class TFLivePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 3000;

    TFLivePage(AdminDatabase &db, QWidget *parent = nullptr);
    ~TFLivePage() override;

    void setClock(live::Clock clock) { m_clock = std::move(clock); }
    // Reads the room again and shows it.
    void refresh();

    QTableWidget *liveList() const { return m_list; }
    QLabel *countsLabel() const { return m_counts; }
    QTimer *timer() const { return m_timer; }
    QPushButton *addTimeButton() const { return m_addTime; }
    QPushButton *endButton() const { return m_end; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showRow(int row, const live::Row &status);
    // The teacher's column: each of its texts on a line of the tooltip, and a tester's refusal
    // of the commands in red, with its reason.
    static void teacherCell(QTableWidgetItem *cell, const live::Status &status);
    // The row selected, if the teacher's commands can reach its attempt.
    const live::Row *commandTarget() const;
    void updateButtons();
    void addTime();
    void endAttempt();
    void issue(const live::Row &row, live::CommandKind kind, int minutes);

    AdminDatabase &m_db;
    live::Clock m_clock = &QDateTime::currentDateTime;
    std::unique_ptr<admin::LiveRoom> m_room;
    QString m_roomPath;  // the database folder m_room reads
    QTableWidget *m_list = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_addTime = nullptr;
    QPushButton *m_end = nullptr;
    QTimer *m_timer = nullptr;
};
