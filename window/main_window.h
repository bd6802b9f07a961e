#pragma once

#include "form.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The program's one window: three boxes for side 1, side 2 and angle A, the
// result field, Calculate, Clear and Exit, and a labelled triangle drawing,
// built from the form's table (form.h) and run by its commands. Every
// control's objectName is its name there (txtSide1, lblLengthOfSide,
// Label3, ...).
//
// Form1 and the control names are fixed names, by which the tests, the
// end-to-end harness and assistive technology refer to them: keep them as
// they are, however unusual they look in Qt code.
class Form1 : public QWidget, private quorvand::form::View
{
    Q_OBJECT

public:
    // Shows a fault to the user and returns once the user has dismissed it.
    using ErrorReport = std::function<void(QWidget *window, const QString &message)>;

    explicit Form1(QWidget *parent = nullptr);

    // Replaces the modal error box, for tests.
    void setErrorReport(ErrorReport report);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // quorvand::form::View
    std::string text(quorvand::Field box) const override;
    void setText(quorvand::Field box, std::string_view text) override;
    void setResult(std::string_view caption) override;
    void focusBox(quorvand::Field box, quorvand::form::Caret caret) override;
    void focusButton(quorvand::form::Command button) override;
    std::string decimalSeparator() const override;
    void reportError(std::string_view message) override;
    void quit() override;

    // Tells assistive technology, once, what a screen reader should speak now.
    void announce(const QString &message);
    // The row of the table that widget shows, or nullptr.
    const quorvand::form::Control *rowOf(const QObject *widget) const;
    QWidget *widgetOf(const quorvand::form::Control &row) const;

    std::array<QWidget *, quorvand::form::kControls.size()> m_controls{}; // by row of the table
    std::array<QLineEdit *, quorvand::form::kInputFields> m_boxes{}; // txtSide1, txtSide2, txtAngleA
    QLabel *m_lblLengthOfSide = nullptr;
    std::array<QPushButton *, quorvand::form::kCommands> m_buttons{}; // indexed by form::Command
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QWidget *m_announcement = nullptr;
#endif
    ErrorReport m_errorReport;
};
