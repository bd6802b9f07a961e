#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvand {
enum class Field;
}

// The three input boxes, indexed by quorvand::Field: side 1, side 2, angle A.
inline constexpr std::size_t kInputFields = 3;

// The program's one window: three boxes for side 1, side 2 and angle A, the
// result field, Calculate, Clear and Exit, and a labelled triangle drawing.
// The controls are built from a fixed table; every control's objectName is
// its name there (txtSide1, lblLengthOfSide, Label3, ...).
//
// Form1 and the control names are fixed names, by which the tests, the
// end-to-end harness and assistive technology refer to them: keep them as
// they are, however unusual they look in Qt code.
class Form1 : public QWidget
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
    void calculateClicked();
    void clearClicked();
    void exitClicked();
    // Shows caption in the result field, and announces it.
    void setResult(const QString &caption);
    // Tells assistive technology, once, what a screen reader should speak now.
    void announce(const QString &message);
    // The box a field is read from; null for the result.
    QLineEdit *boxOf(quorvand::Field field) const;

    std::array<QLineEdit *, kInputFields> m_boxes{}; // txtSide1, txtSide2, txtAngleA
    QLabel *m_lblLengthOfSide = nullptr;
    QPushButton *m_cmdCalculate = nullptr;
    QPushButton *m_cmdClear = nullptr;
    QPushButton *m_cmdExit = nullptr;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QWidget *m_announcement = nullptr;
#endif
    ErrorReport m_errorReport;
};
