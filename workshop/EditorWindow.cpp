/*
 * A dialog filled edge to edge by one TRTFEditor: loading and reading the text go straight to that
 * child widget, and the window keeps no copy of its own.
 */
#include "workshop/EditorWindow.h"

#include "workshop/RtfEditorFrame.h"

#include <QVBoxLayout>

TFEditor::TFEditor(QWidget *parent) : QDialog(parent), m_frame(new TRTFEditor(this))
{
    setObjectName(QStringLiteral("FEditor"));
    setWindowTitle(QStringLiteral("Редактор"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(640, 480);
}

void TFEditor::Load(const QByteArray &rtf)
{
    m_frame->loadRtf(rtf);
}

QByteArray TFEditor::text() const
{
    return m_frame->rtf();
}

TRTFEditor *TFEditor::frame() const
{
    return m_frame;
}
