#pragma once

#include <QStyledItemDelegate>

// Shows a field of the current row in the editing form's control and hands the control's text back.
// The form itself decides when text is handed over, so the delegate leaves the controls' keys and
// focus alone.
class SessionDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text a control of the form holds: a line edit's, a combo box's, or the chosen medium.
    static QString textOf(const QWidget* editor);
    // Shows the text in the control.
    static void showText(QWidget* editor, const QString& text);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
