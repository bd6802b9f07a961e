#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvand {
enum class Field;
}

// The program's one window: three boxes for side 1, side 2 and angle A, the
// result field, Calculate, Clear and Exit, and a labelled triangle drawing.
// The controls are built from a fixed table; every control's objectName is
// its name there (txtSide1, lblLengthOfSide, Label3, ...).
//
// Form1 and the control names are the window's fixed design names, by which
// the design, the tests and assistive technology refer to them: keep them
// as they are, however unusual they look in Qt code.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // Shows a fault to the user and returns once the user has dismissed it.
    using ErrorReport = std::function<void(QWidget *window, const QString &message)>;

    explicit Form1(QWidget *parent = nullptr);

    // Replaces the modal error box, for tests.
    void setErrorReport(ErrorReport report);

    // The controls the code works with.
    enum class Part { None, Side1, Side2, AngleA, Result, Calculate, Clear, Exit };

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void calculateClicked();
    void clearClicked();
    void exitClicked();
    // Shows caption in the result field, and announces it.
    void setResult(const QString &caption);
    // The box a field is read from; null for the result.
    QLineEdit *boxOf(quorvand::Field field) const;

    QLineEdit *m_txtSide1 = nullptr;
    QLineEdit *m_txtSide2 = nullptr;
    QLineEdit *m_txtAngleA = nullptr;
    QLabel *m_lblLengthOfSide = nullptr;
    QPushButton *m_cmdCalculate = nullptr;
    QPushButton *m_cmdClear = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QWidget *m_announcement = nullptr;
    ErrorReport m_errorReport;
};
