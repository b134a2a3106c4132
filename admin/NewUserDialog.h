#pragma once

#include "admin/DialogParts.h"
#include "admin/FormLog.h"
#include "results/LearnerTime.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QSpinBox;
class QLabel;
class QLineEdit;

// "Новый пользователь": a learner's group, name and password, for a new learner (adding mode)
// or an existing one (editing mode, which says that empty password fields remove the password).
class TFDBNewUser : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Adding, Editing };
    struct Fields {
        int GroupIndex = -1;  // in the group names shown; -1: none chosen
        QString Fio;
        QString Pass1;
        QString Pass2;
        std::optional<learnertime::ExtraTime> Extra;  // editing only
    };

    explicit TFDBNewUser(QWidget *parent = nullptr);

    // Shows the dialog with the group names (table order), `group` preselected when it is one
    // of them, `fio` in the name field and empty password fields. "&Ok" hands the fields to
    // `submit`. True when it closed by an accepted "&Ok".
    // In editing mode the learner's extra time is shown (`extra`) and handed on with the fields.
    bool ask(Mode mode, const QStringList &groups, const QString &group, const QString &fio,
             dialogparts::Submit<Fields> submit, const std::optional<learnertime::ExtraTime> &extra = {});
    Mode mode() const { return m_mode; }

    void accept() override;

private:
    FormLog m_log{QStringLiteral("FDBNewUser")};
    Mode m_mode = Mode::Adding;
    dialogparts::Submit<Fields> m_submit;
    QComboBox *m_group;
    QLineEdit *m_fio;
    QLineEdit *m_pass1;
    QLineEdit *m_pass2;
    QLabel *m_removeHint;
    QGroupBox *m_extraBox;
    QComboBox *m_extraKind;  // none, percent, minutes
    QSpinBox *m_extraAmount;
    QLineEdit *m_extraNote;

    QWidget *buildExtraTime();
    void showExtraTime(const std::optional<learnertime::ExtraTime> &extra);
    std::optional<learnertime::ExtraTime> extraTime() const;
};
