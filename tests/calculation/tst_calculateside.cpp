/*
 * Drives quorvand::calculateSide and quorvand::writeSingle through Qt Test tables. Each test slot
 * has a _data slot that adds named rows, and QtTest runs the slot once per row. QFETCH takes each
 * column by the name and type given in addColumn, so the two must agree. Inputs stay QByteArray
 * and reach the core as string_view through view(). press compares the caption byte for byte,
 * overflow expects quorvand::Overflow naming the input at fault, and writeSingle checks the text
 * written for one float.
 */
#include "side_calculation.h"

#include <QtTest>

using quorvand::Field;

// Registers Field with the meta-type system so that addColumn<Field> and QFETCH(Field, ...) can
// carry it in a row.
Q_DECLARE_METATYPE(Field)

namespace {
// Views the array's bytes without copying, sized by size() rather than by a terminator; the view
// is valid only while the QByteArray lives, here the whole slot.
std::string_view view(const QByteArray &text) { return {text.constData(), size_t(text.size())}; }
}

class TestCalculateSide : public QObject
{
    Q_OBJECT

private slots:
    void press_data();
    void press();
    void overflow_data();
    void overflow();
    void writeSingle_data();
    void writeSingle();
};

void TestCalculateSide::press_data()
{
    QTest::addColumn<QByteArray>("side1");
    QTest::addColumn<QByteArray>("side2");
    QTest::addColumn<QByteArray>("angleA");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("caption");

    auto row = [](const char *s1, const char *s2, const char *a, const char *caption, const char *sep = ".") {
        // The row's name is the three inputs joined by '|', with " comma" added for any separator
        // whose first byte is not '.'.
        QTest::addRow("%s|%s|%s%s", s1, s2, a, *sep == '.' ? "" : " comma") << QByteArray(s1) << QByteArray(s2)
                                                                          << QByteArray(a) << QByteArray(sep)
                                                                          << QByteArray(caption);
    };
    // The rows fit the law of cosines, e.g. 1, 2, 120: sqrt(1 + 4 + 2) = sqrt(7) ≈ 2.645751;
    // captions such as 4.999999 for 3, 4, 90 pin the core's own rounding, not the ideal value.
    row("3", "4", "90", "4.999999");
    row("6", "8", "90", "9.999998");
    row("2.5", "2.5", "90", "3.535533");
    row("10", "10", "90", "14.14213");
    row("5", "5", "60", "4.999999");
    row("1", "1", "60", "0.9999998");
    row("1", "2", "120", "2.645751");
    row("2", "3", "45", "2.124786");
    row("3", "4", "0", "1");
    row("3", "4", "180", "7");
    row("7", "7", "0", "0");
    row("-3", "4", "90", "5.000001");
    row("1000000", "1000000", "90", "1414213");
    row("12345678", "0", "90", "1.234568E+07");
    row("0.00001", "0", "0", "1E-05");
    // Empty or blank inputs read as 0, so the caption is "0" rather than an error.
    row("", "", "", "0");
    row(" ", " ", " ", "0");
    row("3 cm", "4", "90", "4.999999");
    // The comma ends the number, so "1,5" reads as 1; the separator argument changes only the
    // caption.
    row("1,5", "0", "0", "1");
    row("3", "4", "90", "4,999999", ",");
    row("3", "4", "90", "4\xe2\x80\xa4" "999999", "\xe2\x80\xa4"); // a separator of several bytes
    row("3.4028235e38", "0", "0", "3.402823E+38");
    row("1e-45", "0", "0", "1.401298E-45");
    row("1e-46", "0", "0", "0");
    row("5 ", " ", "", "5");
}

void TestCalculateSide::press()
{
    QFETCH(QByteArray, side1);
    QFETCH(QByteArray, side2);
    QFETCH(QByteArray, angleA);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, caption);
    const std::string actual = quorvand::calculateSide(view(side1), view(side2), view(angleA), view(separator));
    QCOMPARE(QByteArray::fromStdString(actual), caption);
}

void TestCalculateSide::overflow_data()
{
    QTest::addColumn<QByteArray>("side1");
    QTest::addColumn<QByteArray>("side2");
    QTest::addColumn<QByteArray>("angleA");
    QTest::addColumn<Field>("field");

    auto row = [](const char *s1, const char *s2, const char *a, Field field) {
        QTest::addRow("%s|%s|%s", s1, s2, a) << QByteArray(s1) << QByteArray(s2) << QByteArray(a) << field;
    };
    row("1e39", "4", "90", Field::Side1);
    row("-1e39", "4", "90", Field::Side1);
    row("3", "1e39", "90", Field::Side2);
    row("3", "4", "1e39", Field::AngleA);
    row("3", "4", "-1e39", Field::AngleA);
    // With several inputs out of range, the first in the order side 1, side 2, angle is the one
    // named.
    row("1e39", "1e39", "1e39", Field::Side1);
    row("3", "1e39", "1e39", Field::Side2);
    row("3.4028236e38", "0", "0", Field::Side1);
    row("1e99999999999999999999", "0", "0", Field::Side1);
    row("&H" "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "0", "0", Field::Side1);
    // Side3: the inputs fit a single but the result does not, e.g. 3e38 + 3e38 = 6e38 at 180°.
    row("3e38", "3e38", "180", Field::Side3);
    row("3.4028235e38", "3.4028235e38", "90", Field::Side3);
}

void TestCalculateSide::overflow()
{
    QFETCH(QByteArray, side1);
    QFETCH(QByteArray, side2);
    QFETCH(QByteArray, angleA);
    QFETCH(Field, field);
    try {
        const std::string caption = quorvand::calculateSide(view(side1), view(side2), view(angleA));
        QFAIL(qPrintable("no overflow, caption " + QString::fromStdString(caption)));
    } catch (const quorvand::Overflow &fault) {
        QCOMPARE(fault.field(), field);
        QCOMPARE(QByteArray(fault.what()), QByteArray("Overflow"));
    }
}

// The forms of the writing rule; the sweep against "%.7G" checks the digits.
void TestCalculateSide::writeSingle_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("5") << 5.0f << QByteArray("5");
    QTest::newRow("0") << 0.0f << QByteArray("0");
    QTest::newRow("-2.5") << -2.5f << QByteArray("-2.5");
    QTest::newRow("1234567") << 1234567.0f << QByteArray("1234567");
    // Singles near 1e7 are one apart, so the literal 9999999.5 ties and goes to the even 10000000,
    // whose eight digits take the exponent form.
    QTest::newRow("9999999.5") << 9999999.5f << QByteArray("1E+07");
    QTest::newRow("20000000") << 20000000.0f << QByteArray("2E+07");
    QTest::newRow("12345678") << 12345678.0f << QByteArray("1.234568E+07");
    QTest::newRow("0.0001") << 0.0001f << QByteArray("0.0001");
    QTest::newRow("0.00001") << 0.00001f << QByteArray("1E-05");
    // Lies 1.5e-12 from the single nearest 1e-4, less than half the spacing of singles there
    // (about 3.6e-12), so it is the same single as 0.0001f.
    QTest::newRow("0.000099999999") << 0.000099999999f << QByteArray("0.0001");
    QTest::newRow("max") << 3.4028235e38f << QByteArray("3.402823E+38");
    QTest::newRow("inf") << std::numeric_limits<float>::infinity() << QByteArray("INF");
}

void TestCalculateSide::writeSingle()
{
    QFETCH(float, value);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(quorvand::writeSingle(value)), text);
}

// The .moc include supplies the meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestCalculateSide)
#include "tst_calculateside.moc"
