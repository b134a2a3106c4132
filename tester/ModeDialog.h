#pragma once

#include <QDialog>
#include <optional>

class QRadioButton;

// "Выбор режима": control (preselected) or education mode.
class TFTestType : public QDialog
{
    Q_OBJECT
public:
    explicit TFTestType(QWidget *parent = nullptr);
    ~TFTestType() override;

    // Shows the dialog modally: true for education mode, nothing when cancelled.
    std::optional<bool> askEducation();
    // The selected index of the mode group is not 0.
    bool education() const;

private:
    QRadioButton *m_control;
    QRadioButton *m_education;
};
