/*
 * Drives a shown Form1 through Qt Test and checks its controls, fonts, colours, geometry, drawn
 * triangle, keyboard and mouse behaviour, number captions in several locales, accessibility and
 * closing. The Window helper builds and activates a fresh form for each test function, keeps
 * pointers to its named children, and collects every error report the form makes, answering each
 * with a modal box when asked to. Each data function feeds the test slot of the same name row by
 * row; behaviour reads its rows from a shared file through behaviour_rows.h, and announcements
 * hooks Qt's accessibility update handler into two file-level lists. Tests that change the default
 * locale put it back to C through a scope guard, so later rows keep the decimal point that
 * initTestCase chose.
 */
#include "behaviour_rows.h"
#include "main_window.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <map>
#include <vector>

// The offscreen platform has no accessibility bridge; QPA's own object is
// switched on, so that updateAccessibility passes events to a handler.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

// A modal box on window, as the error box is: shown, active, then closed
// by the user.
void modalBox(QWidget *window)
{
    {
        // The inner scope destroys the box before its owner is activated again below.
        QDialog box(window);
        box.setWindowTitle(QStringLiteral("Quorvand"));
        // A zero-delay timer fires only once exec has started its own event loop, so the wait for
        // activation and the accept both run inside the modal loop; accept is what makes exec
        // return.
        QTimer::singleShot(0, &box, [&box] {
            QVERIFY(QTest::qWaitForWindowActive(&box));
            box.accept();
        });
        box.exec();
    }
    // The window system gives the activation back to the box's owner.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// A shown, active Form1 with its controls at hand.
struct Window {
    // Members are initialised in declaration order, so form must stay declared first: every
    // findChild below looks into it.
    Form1 form;
    QLineEdit *side1 = form.findChild<QLineEdit *>("txtSide1");
    QLineEdit *side2 = form.findChild<QLineEdit *>("txtSide2");
    QLineEdit *angleA = form.findChild<QLineEdit *>("txtAngleA");
    QLabel *result = form.findChild<QLabel *>("lblLengthOfSide");
    QPushButton *calculate = form.findChild<QPushButton *>("cmdCalculate");
    QPushButton *clear = form.findChild<QPushButton *>("cmdClear");
    QPushButton *exit = form.findChild<QPushButton *>("cmdExit");
    // Every message the form reports, in order; behaviour and endsEventLoop compare this list with
    // the errors they expect.
    QStringList reports;

    // With modal, each error is shown in a modal box that the user closes.
    explicit Window(bool modal = false)
    {
        // The handler captures this, so the Window must outlive every report the form can make;
        // with modal true each report also opens and closes a box on the window the form passes
        // in.
        form.setErrorReport([this, modal](QWidget *window, const QString &message) {
            reports << message;
            if (modal)
                modalBox(window);
        });
        // Key clicks go to QApplication::focusWidget, so the form must be active before any test
        // types.
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    // The key goes to whatever holds the focus at the moment of the call, not to a fixed control.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(focus(), key, modifiers); }
    // Typing, a key for each character; one beyond ASCII, which has no key
    // of its own here, as an input method delivers it.
    void type(const QString &text)
    {
        for (QChar c : text) {
            // ASCII characters go through keyClick, which turns the char into a key code and text.
            if (c.unicode() < 0x80) {
                QTest::keyClick(focus(), char(c.unicode()));
            } else {
                // A key code of 0 with the character as text, so the receiving widget gets text
                // with no key behind it.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(focus(), &press);
                QApplication::sendEvent(focus(), &release);
            }
        }
    }
    // Sets the texts directly, without key events, so tests that use it check the calculation and
    // not the typing.
    void fill(const QString &s1, const QString &s2, const QString &a)
    {
        side1->setText(s1);
        side2->setText(s2);
        angleA->setText(a);
    }
};

// Each private slot is a test function that Qt Test runs in declaration order; a slot named X_data
// supplies the rows for X.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void layout();
    void windowSize();
    void triangleDrawing();
    void noOverlaps();
    void behaviour_data();
    void behaviour();
    void commaLocale();
    void captionFits_data();
    void captionFits();
    void longText_data();
    void longText();
    void accessibility();
    void announcements_data();
    void announcements();
    void endsEventLoop_data();
    void endsEventLoop();
};

// The English decimal point, whatever the caller's LANG, LC_ALL or
// LC_NUMERIC; the rows that need another locale set it themselves.
void TestForm1::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("pointSize"); // 0: the window's default font
    QTest::addColumn<QColor>("colour");   // invalid: the default text colour

    const QColor none;
    // The row name is also the control's object name, which controls() looks up through
    // currentDataTag.
    auto row = [](const char *name, const char *cls, const char *text, qreal pt, QColor colour) {
        QTest::newRow(name) << QString(cls) << QString(text) << pt << colour;
    };
    row("cmdExit", "QPushButton", "Exit", 12, none);
    row("cmdClear", "QPushButton", "Clear", 12, none);
    row("cmdCalculate", "QPushButton", "Calculate", 12, none);
    row("txtAngleA", "QLineEdit", "", 0, none);
    row("txtSide2", "QLineEdit", "", 0, none);
    row("txtSide1", "QLineEdit", "", 0, none);
    row("Label8", "QLabel", "Angle A", 9.75, none);
    row("Label7", "QLabel", "Side 3", 9.75, none);
    row("Label6", "QLabel", "Side 2", 9.75, none);
    row("Label5", "QLabel", "Side 1", 9.75, none);
    row("lblLengthOfSide", "QLabel", "", 0, none);
    // The four captions on the left carry their own colours; every other row passes an invalid
    // colour and expects the form's WindowText colour.
    row("Label4", "QLabel", "Length of Side", 12, QColor(255, 128, 255));
    row("Label3", "QLabel", "Enter Angle A", 12, QColor(192, 0, 192));
    row("Label2", "QLabel", "Enter Side 2", 12, QColor(192, 0, 0));
    row("Label1", "QLabel", "Enter Side 1", 12, QColor(0, 192, 192));
}

void TestForm1::controls()
{
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(qreal, pointSize);
    QFETCH(QColor, colour);

    Window w;
    // The data tag doubles as the object name: the row "Label8" fetches the child called Label8.
    auto *control = w.form.findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &w.form);
    // The exact class name is compared, so a subclass of the expected class would fail here.
    QCOMPARE(control->metaObject()->className(), className);
    QCOMPARE(control->property("text").toString(), text);
    // Rows with a size expect that size in the named family at normal weight with no styling; rows
    // with 0 expect the form's own font, and that font at 8.25 points.
    if (pointSize > 0) {
        QCOMPARE(control->font().families().value(0), QString("MS Sans Serif"));
        QCOMPARE(control->font().pointSizeF(), pointSize);
        QCOMPARE(control->font().weight(), QFont::Normal);
        QVERIFY(!control->font().italic() && !control->font().underline() && !control->font().strikeOut());
    } else {
        QCOMPARE(control->font(), w.form.font());
        QCOMPARE(control->font().pointSizeF(), 8.25); // the size the layout was measured in
    }
    const QColor expected = colour.isValid() ? colour : w.form.palette().color(QPalette::WindowText);
    QCOMPARE(control->palette().color(QPalette::WindowText), expected);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Only the result field has a frame; every other label must sit at its size hint, so none
        // of its caption is cut off.
        const bool bordered = label->objectName() == "lblLengthOfSide";
        QCOMPARE(label->frameShape(), bordered ? QFrame::Box : QFrame::NoFrame);
        if (bordered)
            QCOMPARE(label->frameShadow(), QFrame::Plain); // a thin line, not a shaded box
        if (!bordered)
            QCOMPARE(label->size(), label->sizeHint()); // the whole caption shows
    }
}

// What a user sees of the layout: the four fields in one column, each with
// its caption on the same line to its left; the three buttons in one row
// below them, Calculate, Clear, Exit; the triangle's captions beside its
// sides (the drawing itself is triangleDrawing's).
void TestForm1::layout()
{
    Window w;
    // Geometry is in the form's coordinates, since controls() checks that every control is a
    // direct child of the form.
    auto at = [&w](const char *name) { return w.form.findChild<QWidget *>(name)->geometry(); };
    const QList<QRect> fields{at("txtSide1"), at("txtSide2"), at("txtAngleA"), at("lblLengthOfSide")};
    const QList<QRect> captions{at("Label1"), at("Label2"), at("Label3"), at("Label4")};
    // For i = 1, txtSide2 must share txtSide1's left edge and size and start below it, while
    // Label2 lies wholly left of txtSide2 and within its height; the index is the failure message.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields[i].left(), fields[0].left());
        QCOMPARE(fields[i].size(), fields[0].size());
        if (i > 0)
            QVERIFY(fields[i].top() > fields[i - 1].bottom());
        QVERIFY2(captions[i].right() < fields[i].left(), qPrintable(QString::number(i)));
        QVERIFY2(captions[i].top() > fields[i].top() && captions[i].bottom() < fields[i].bottom(),
                 qPrintable(QString::number(i)));
    }
    // The three buttons share a top and a size, run left to right without touching, and start
    // below the result field.
    const QRect calculate = at("cmdCalculate"), clear = at("cmdClear"), exit = at("cmdExit");
    QVERIFY(calculate.top() == clear.top() && clear.top() == exit.top());
    QVERIFY(calculate.size() == clear.size() && clear.size() == exit.size());
    QVERIFY(calculate.right() < clear.left() && clear.right() < exit.left());
    QVERIFY(calculate.top() > fields.last().bottom());

    // The triangle: apex (328, 56), lower corners (256, 168) and (400, 168).
    QVERIFY(at("Label5").center().x() < 300 && at("Label5").center().y() < 168);   // Side 1, by the left edge
    QVERIFY(at("Label6").top() > 168 && at("Label6").center().x() > 256
            && at("Label6").center().x() < 400);                                     // Side 2, below the base
    QVERIFY(at("Label7").left() > 364 && at("Label7").center().y() < 168);          // Side 3, right of the right edge
    QVERIFY(at("Label8").left() >= 256 && at("Label8").bottom() < 168);             // Angle A, inside by its corner
}

void TestForm1::windowSize()
{
    // A fresh window starts with the focus in the first side box and an empty result.
    Window w;
    QCOMPARE(w.form.windowTitle(), QString("Quorvand"));
    QCOMPARE(w.form.size(), QSize(446, 355));
    QCOMPARE(w.focus(), w.side1);
    QCOMPARE(w.result->text(), QString());
}

void TestForm1::triangleDrawing()
{
    // The base, the left edge and the right edge, in the form's logical coordinates.
    const QList<QLineF> expected{QLineF(256, 168, 400, 168), QLineF(328, 56, 256, 168), QLineF(328, 56, 400, 168)};

    Window w;
    const QImage image = w.form.grab().toImage();
    const qreal ratio = image.devicePixelRatio(); // the picture is in device pixels
    const QColor background = w.form.palette().color(QPalette::Window);
    // The point is scaled to device pixels first: with a ratio of 2, the apex (328, 56) is checked
    // around (656, 112); the 3x3 patch accepts a line one device pixel off the exact point.
    auto inked = [&](QPointF p) {
        // Any pixel of a 3x3 patch that differs from the background.
        const QPoint centre = (p * ratio).toPoint();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(centre + QPoint(dx, dy)) != background)
                    return true;
        return false;
    };
    for (const QLineF &line : expected) {
        // Four points along each edge, none at a corner: t = 0.1 on the base is (270.4, 168).
        for (qreal t : {0.1, 0.3, 0.7, 0.9})
            QVERIFY2(inked(line.pointAt(t)), qPrintable(QString("no ink on %1,%2").arg(line.pointAt(t).x()).arg(line.pointAt(t).y())));
    }
    QVERIFY(!inked(QPointF(330, 120)));   // inside the triangle, clear of Label8
    QVERIFY(!inked(QPointF(420, 30)));    // outside it
    QVERIFY(!inked(QPointF(400, 169.5))); // below the right corner: the right edge stops at the base
}

void TestForm1::noOverlaps()
{
    Window w;
    // Direct children only, so parts that a control builds inside itself are not counted.
    QList<QWidget *> controls = w.form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The notification that announces a new result takes no room.
    auto *announcement = w.form.findChild<QWidget *>("resultAnnouncement");
    QVERIFY(announcement && announcement->size().isEmpty() && announcement->focusPolicy() == Qt::NoFocus);
    controls.removeOne(announcement);
#endif
    // Three buttons, three line edits and nine labels, the same fifteen that controls_data lists.
    QCOMPARE(controls.size(), 15);
    // Each control must lie wholly inside the form, and each pair is checked in both orders.
    for (QWidget *a : controls) {
        QVERIFY2(w.form.rect().contains(a->geometry()), qPrintable(a->objectName()));
        for (QWidget *b : controls) {
            if (a != b && a->geometry().intersects(b->geometry()))
                QFAIL(qPrintable(a->objectName() + " overlaps " + b->objectName()));
        }
    }
}

// The rows every window passes alike, played here with Qt's key events.
const std::vector<behaviour::Row> &behaviourRows()
{
    // The static is read once, on the first call, so behaviour_data and every behaviour row share
    // one parse of the file named by QUORVAND_BEHAVIOUR_ROWS.
    static const std::vector<behaviour::Row> rows = behaviour::readRows(QUORVAND_BEHAVIOUR_ROWS);
    return rows;
}

void TestForm1::behaviour_data()
{
    QTest::addColumn<int>("index");
    // The row's name becomes the tag and its position the data; behaviour fetches the row again by
    // that index.
    for (std::size_t i = 0; i < behaviourRows().size(); ++i)
        QTest::newRow(behaviourRows()[i].name.c_str()) << int(i);
}

// One key of a row, pressed and released on the focused control.
static void pressKey(QWidget *focused, const quorvand::form::KeyPress &key)
{
    using quorvand::form::Key;
    // keys.at throws std::out_of_range for a key missing from this map.
    static const std::map<Key, Qt::Key> keys{
        {Key::Tab, Qt::Key_Tab},       {Key::Return, Qt::Key_Return}, {Key::KeypadEnter, Qt::Key_Enter},
        {Key::Space, Qt::Key_Space},   {Key::Escape, Qt::Key_Escape}, {Key::Left, Qt::Key_Left},
        {Key::Right, Qt::Key_Right},   {Key::Up, Qt::Key_Up},         {Key::Down, Qt::Key_Down},
    };
    Qt::Key code = keys.at(key.key);
    Qt::KeyboardModifiers modifiers;
    if (key.shift)
        modifiers |= Qt::ShiftModifier;
    if (key.control)
        modifiers |= Qt::ControlModifier;
    if (key.alt)
        modifiers |= Qt::AltModifier;
    // Qt::Key_Enter with KeypadModifier is how Qt tells the keypad's Enter from Return.
    if (key.key == Key::KeypadEnter)
        modifiers |= Qt::KeypadModifier;
    // Qt delivers Shift+Tab as Key_Backtab; the Shift modifier is kept alongside it.
    if (code == Qt::Key_Tab && key.shift)
        code = Qt::Key_Backtab;
    if (!key.held) {
        QTest::keyClick(focused, code, modifiers);
        return;
    }
    // A held key is sent as an auto-repeated press and release; Space carries its text " ", every
    // other key none.
    const QString text = code == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text, true);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text, true);
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
}

void TestForm1::behaviour()
{
    QFETCH(int, index);
    const behaviour::Row &row = behaviourRows().at(static_cast<std::size_t>(index));
    // Failure messages name the row's line in the rows file.
    const QString where = QStringLiteral("behaviour.rows line %1").arg(row.line);

    // With modal true, each error opens a box that must be shown, activated and closed before the
    // row goes on.
    Window w(true);
    // A second top-level window, hidden until a Deactivate step shows it and takes the activation
    // from the form.
    QWidget other; // another window of the desktop
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    auto control = [&w](const std::string &name) { return w.form.findChild<QWidget *>(QString::fromStdString(name)); };
    // startTexts fill kTextControls by position; the "text" property serves labels and line edits
    // alike.
    for (std::size_t i = 0; i < row.startTexts.size(); ++i)
        control(behaviour::kTextControls[i])->setProperty("text", QString::fromStdU16String(row.startTexts[i]));
    control(row.startFocus)->setFocus();
    // end(false) puts the cursor at the end with nothing selected, so every row starts from the
    // same cursor.
    if (auto *box = qobject_cast<QLineEdit *>(control(row.startFocus)))
        box->end(false);
    QCOMPARE(w.focus(), control(row.startFocus));

    for (const behaviour::Step &step : row.steps) {
        switch (step.kind) {
        case behaviour::Step::Key:
            pressKey(w.focus(), step.key);
            break;
        case behaviour::Step::Type:
            w.type(QString::fromStdU16String(step.text));
            break;
        case behaviour::Step::Paste:
            // The clipboard gets the text, then Ctrl+V goes to the focused control.
            QGuiApplication::clipboard()->setText(QString::fromStdU16String(step.text));
            w.key(Qt::Key_V, Qt::ControlModifier);
            break;
        case behaviour::Step::Click:
            QTest::mouseClick(control(step.control), Qt::LeftButton);
            break;
        case behaviour::Step::Deactivate:
            other.show();
            other.activateWindow();
            QVERIFY2(QTest::qWaitForWindowActive(&other), qPrintable(where));
            break;
        case behaviour::Step::Activate:
            w.form.activateWindow();
            QVERIFY2(QTest::qWaitForWindowActive(&w.form), qPrintable(where));
            break;
        case behaviour::Step::Minimise:
            w.form.showMinimized();
            // Minimising gives no activation to wait on, so the state itself is polled until it
            // holds.
            QVERIFY2(QTest::qWaitFor([&w] { return w.form.isMinimized(); }), qPrintable(where));
            break;
        case behaviour::Step::Restore:
            // After showNormal the form is activated and awaited, so key steps that follow reach
            // it.
            w.form.showNormal();
            w.form.activateWindow();
            QVERIFY2(QTest::qWaitForWindowActive(&w.form), qPrintable(where));
            break;
        case behaviour::Step::Modal:
            modalBox(&w.form);
            break;
        }
    }

    // Without a focused widget, the objectName comparison below would dereference a null pointer.
    QVERIFY2(w.focus(), qPrintable(where + ": nothing has the focus"));
    QCOMPARE(w.focus()->objectName(), QString::fromStdString(row.focus));
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        const QString text = control(behaviour::kTextControls[i])->property("text").toString();
        const QString expected = QString::fromStdU16String(row.texts[i]);
        // Texts are compared in kTextControls order, and the message prints both strings through
        // printable.
        QVERIFY2(text == expected, qPrintable(QStringLiteral("%1: %2 holds %3, not %4")
                                                  .arg(where, behaviour::kTextControls[i],
                                                       QString::fromStdString(behaviour::printable(text.toStdU16String())),
                                                       QString::fromStdString(behaviour::printable(row.texts[i])))));
    }
    // Only a focused line edit is checked for selection: all of its text when the row says
    // selected, none otherwise.
    if (auto *box = qobject_cast<QLineEdit *>(w.focus())) {
        if (row.selected)
            QCOMPARE(box->selectedText(), box->text());
        else
            QVERIFY2(!box->hasSelectedText(), qPrintable(where + ": selected " + box->selectedText()));
    }
    // A row expects at most one error message, or none.
    const QStringList errors = row.error ? QStringList{QString::fromStdU16String(*row.error)} : QStringList{};
    QCOMPARE(w.reports, errors);
    // No step of any row is expected to close the form.
    QVERIFY(w.form.isVisible());
}

void TestForm1::commaLocale()
{
    // A German default locale; the guard restores C even when a QCOMPARE returns early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Window w;
    w.fill("3", "4", "90");
    QTest::mouseClick(w.calculate, Qt::LeftButton);
    // The caption follows the locale, with a comma in place of the point.
    QCOMPARE(w.result->text(), QString("4,999999"));
    w.fill("1,5", "0", "0"); // the comma is no part of a number, whatever the locale
    QTest::mouseClick(w.calculate, Qt::LeftButton);
    // The result 1 shows that "1,5" was not read as one and a half.
    QCOMPARE(w.result->text(), QString("1"));
}

void TestForm1::captionFits_data()
{
    QTest::addColumn<QString>("side1");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("caption");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    // The expected caption is the third column; most rows show the input as typed, but 12345678
    // turns into scientific notation.
    QTest::newRow("12345678") << "12345678" << english << "1.234568E+07";
    QTest::newRow("0.0001234568") << "0.0001234568" << english << "0.0001234568";
    QTest::newRow("0.0008888888") << "0.0008888888" << english << "0.0008888888";
    QTest::newRow("8.888888E-38") << "8.888888E-38" << english << "8.888888E-38";
    QTest::newRow("3.402823E+38") << "3.402823E+38" << english << "3.402823E+38";
    // Here the caption differs from the input: "1E-45" is shown as 1.401298E-45.
    QTest::newRow("1.401298E-45") << "1E-45" << english << "1.401298E-45";
    QTest::newRow("12345678 comma") << "12345678" << german << "1,234568E+07";
    QTest::newRow("0.0008888888 comma") << "0.0008888888" << german << "0,0008888888";
    // The Egyptian Arabic locale puts its own decimal separator in place of the point, while the
    // digits stay ASCII.
    QTest::newRow("12345678 arabic separator") << "12345678" << arabic << QString("1\u066b234568E+07");
    QTest::newRow("0.0008888888 arabic separator") << "0.0008888888" << arabic << QString("0\u066b0008888888");
}

// The widest captions are drawn whole inside the result field's frame, with
// the label's own margin and indent, in the fonts installed here.
void TestForm1::captionFits()
{
    QFETCH(QString, side1);
    QFETCH(QLocale, locale);
    QFETCH(QString, caption);
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

    Window w;
    w.fill(side1, "0", "0");
    QTest::mouseClick(w.calculate, Qt::LeftButton);
    QCOMPARE(w.result->text(), caption);
    QCOMPARE(w.side1->font(), w.result->font()); // the boxes show the same font

    const QFontMetricsF metrics(w.result->font());
    // A negative indent is QLabel's default, which with a frame means half the width of 'x' and
    // otherwise none; the test takes the same value.
    const qreal indent = w.result->indent() >= 0 ? w.result->indent()
                                                 : (w.result->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    // The room is the contents width less the margin on both sides and the one indent.
    const qreal room = w.result->contentsRect().width() - 2 * w.result->margin() - indent;
    // Ink can run past the advance, so the wider of the advance and the bounding box's right edge
    // counts.
    const qreal width = qMax(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).right());
    QVERIFY2(width <= room, qPrintable(QString("%1 px of text in %2 px").arg(width).arg(room)));

    // No ink in the last two columns inside the frame.
    const QImage image = w.result->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The background is sampled at mid-width, two logical pixels down, inside the frame.
    const QColor background = image.pixelColor(image.width() / 2, qRound(2 * ratio));
    const int frame = qCeil(w.result->frameWidth() * ratio);
    // With a ratio of 1 and a frame 1 pixel wide in an image W pixels wide, columns W-3 and W-2
    // are scanned over every row inside the frame.
    for (int x = image.width() - frame - qRound(2 * ratio); x < image.width() - frame; ++x) {
        for (int y = frame; y < image.height() - frame; ++y)
            QVERIFY2(image.pixelColor(x, y) == background, qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
    }
}

void TestForm1::longText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");

    // Pasted, the same texts are rows of behaviour.rows.
    const QString blanks = QString(100000, QLatin1Char(' ')) + "5";
    QTest::newRow("txtSide1 100000 blanks and 5") << "txtSide1" << blanks << "5";
    QTest::newRow("txtSide1 &H, 40000 zeros and 1") << "txtSide1" << "&H" + QString(40000, QLatin1Char('0')) + "1" << "1";
    QTest::newRow("txtSide2 100000 blanks and 5") << "txtSide2" << blanks << "5";
    // For this row both sides are set to 1, so the angle alone sets the caption.
    QTest::newRow("txtAngleA 70000 blanks and 60") << "txtAngleA" << QString(70000, QLatin1Char(' ')) + "60" << "0.9999998";
}

// A text far longer than the toolkit's default limit, set from code, stays
// whole, and the caption is that of the whole text.
void TestForm1::longText()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, caption);

    Window w;
    // For the side rows the other fields hold 0, so the caption comes from the long text alone.
    w.fill(box == "txtAngleA" ? "1" : "0", box == "txtAngleA" ? "1" : "0", "0");
    auto *edit = w.form.findChild<QLineEdit *>(box);
    edit->setText(text);
    // Sizes are compared first so that a cut-off text fails with two numbers; the full comparison
    // follows as a QVERIFY, which prints no long strings.
    QCOMPARE(edit->text().size(), text.size());
    QVERIFY(edit->text() == text);
    QTest::mouseClick(w.calculate, Qt::LeftButton);
    QCOMPARE(w.result->text(), caption);
}

void TestForm1::accessibility()
{
    Window w;
    // Each field is named by its caption, each button by its text.
    auto name = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); };
    QCOMPARE(name(w.side1), QString("Enter Side 1"));
    QCOMPARE(name(w.side2), QString("Enter Side 2"));
    QCOMPARE(name(w.angleA), QString("Enter Angle A"));
    QCOMPARE(name(w.calculate), QString("Calculate"));
    QCOMPARE(name(w.clear), QString("Clear"));
    QCOMPARE(name(w.exit), QString("Exit"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&w.form)->role(), QAccessible::Window);
    QAccessibleInterface *result = QAccessible::queryAccessibleInterface(w.result);
    // The result field must be labelled by exactly one object, the "Length of Side" caption.
    const auto labelledBy = result->relations(QAccessible::Label);
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.first().first->text(QAccessible::Name), QString("Length of Side"));
}

// What assistive technology is told, caught as Qt sends it: the message of
// each announcement (Qt 6.8 and later), or the name of each notification as
// it is shown (before).
static QStringList announced;
static QStringList announcedHow; // from which object, and how politely
// Installed as QAccessible's update handler in announcements; since it only appends to the static
// lists, those must be cleared before each row.
static void recordAnnouncement(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
        announced << announcement->message();
        const bool polite = announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite;
        announcedHow << event->object()->objectName() + (polite ? " polite" : " assertive");
    }
#else
    if (event->type() == QAccessible::ObjectShow && event->accessibleInterface()
        && event->accessibleInterface()->role() == QAccessible::Notification)
        announced << event->accessibleInterface()->text(QAccessible::Name);
#endif
}

void TestForm1::announcements_data()
{
    // Each press is either "clear" or the three texts for Calculate, split on spaces.
    QTest::addColumn<QStringList>("presses"); // "clear", or the three texts for Calculate
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("3 4 90") << QStringList{"3 4 90"} << QStringList{"4.999999"}
                            << QStringList{"Length of Side 4.999999"};
    // Clear leaves a single space as the caption, heard as "blank".
    QTest::newRow("clear") << QStringList{"clear"} << QStringList{" "} << QStringList{"Length of Side blank"};
    QTest::newRow("two presses at once, then clear")
        << QStringList{"3 4 90", "6 8 90", "clear"} << QStringList{"4.999999", "9.999998", " "}
        << QStringList{"Length of Side 4.999999", "Length of Side 9.999998", "Length of Side blank"};
    QTest::newRow("the same result twice") << QStringList{"3 4 90", "3 4 90"} << QStringList{"4.999999", "4.999999"}
                                           << QStringList{"Length of Side 4.999999", "Length of Side 4.999999"};
    // An overflow leaves an empty caption and is not announced at all.
    QTest::newRow("an overflow announces nothing") << QStringList{"1e39 4 90"} << QStringList{""} << QStringList{};
}

// Each new result is announced once per press, with its own value, and the
// field reads as its caption alone.
void TestForm1::announcements()
{
    QFETCH(QStringList, presses);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, heard);

    Window w;
    // The platform object is activated so that QAccessible counts as active and passes update
    // events on to the handler; the guard undoes both when the row ends, passing or not.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    QAccessible::installUpdateHandler(recordAnnouncement);
    platform->setActive(true);
    announced.clear();
    announcedHow.clear();
    const auto restore = qScopeGuard([platform] {
        platform->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    });
    QStringList shown;
    for (const QString &press : presses) {
        if (press == "clear") {
            QTest::mouseClick(w.clear, Qt::LeftButton);
        } else {
            const QStringList texts = press.split(' ');
            w.fill(texts[0], texts[1], texts[2]);
            QTest::mouseClick(w.calculate, Qt::LeftButton);
        }
        shown << w.result->text();
        // An empty caption is skipped; otherwise the result field's accessible name must equal its
        // caption.
        if (!w.result->text().isEmpty())
            QCOMPARE(QAccessible::queryAccessibleInterface(w.result)->text(QAccessible::Name), w.result->text());
    }
    QCOMPARE(shown, captions);
    QCOMPARE(announced, heard);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From the result field, and polite: it waits for what the reader is saying.
    QCOMPARE(announcedHow, QStringList(heard.size(), QStringLiteral("lblLengthOfSide polite")));
#endif
}

void TestForm1::endsEventLoop_data()
{
    QTest::addColumn<bool>("exitButton");
    QTest::newRow("Exit") << true;
    QTest::newRow("closing the window") << false;
}

void TestForm1::endsEventLoop()
{
    QFETCH(bool, exitButton);
    Window w;
    w.fill("3", "4", "90");
    // The click or the close is queued so that it runs inside the exec below, which returns 0 once
    // the form, the last window, closes.
    QTimer::singleShot(0, &w.form, [&] {
        if (exitButton)
            QTest::mouseClick(w.exit, Qt::LeftButton);
        else
            w.form.close();
    });
    // After ten seconds exec returns 1, so the QCOMPARE fails instead of waiting for ever.
    QTimer fallback; // a failure must not hang the run
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fallback.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    // Although the fields hold 3, 4 and 90, the form must be hidden and must have reported no
    // error.
    QVERIFY(!w.form.isVisible());
    QVERIFY(w.reports.isEmpty());
}

// QTEST_MAIN creates the application and runs TestForm1; the moc file holds the code Q_OBJECT
// needs, since the class is declared in this file.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
