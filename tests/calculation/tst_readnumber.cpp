/*
 * Pins quorvand::readNumber to exact doubles through a Qt Test table: readNumber_data lists each
 * text with its value, and readNumber compares with ==, so ties, the ends of the range and very
 * long texts must come out bit for bit. readNumberInCommaLocale plays the same rows with the C and
 * C++ global locales switched to de_DE.UTF-8, and it restores both afterwards.
 */
#include "side_calculation.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

using quorvand::readNumber;

class TestReadNumber : public QObject
{
    Q_OBJECT

private slots:
    void readNumber_data();
    void readNumber();
    // QtTest pairs a slot with the slot of its name plus _data, so the locale run gets the same
    // rows.
    void readNumberInCommaLocale_data() { readNumber_data(); }
    void readNumberInCommaLocale();
};

static constexpr double inf = std::numeric_limits<double>::infinity();

void TestReadNumber::readNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");

    auto row = [](const QByteArray &text, double value) {
        // Texts over 60 bytes are named by their first 40 and "...", keeping the rows of thousands
        // of digits short in the log.
        QTest::newRow(text.size() > 60 ? (text.left(40) + "...").constData() : text.constData()) << text << value;
    };

    // Nothing to read.
    row("", 0);
    row(" ", 0);
    row("\t\n ", 0);
    row("-", 0);
    row("+", 0);
    row(".", 0);
    row("-.", 0);
    row("e5", 0);
    row("abc", 0);
    row("inf", 0);
    row("-infinity", 0);
    row("nan", 0);
    row("0x10", 0);

    // The leading number, blanks, tabs and line feeds ignored wherever they stand.
    row("3", 3);
    row("3 cm", 3);
    row("1,5", 1);
    row("2.5.1", 2.5);
    row("1 2", 12);
    row("\t7\n", 7);
    row("- 5", -5);
    row("+5", 5);
    // One sign only: a second one leaves nothing to read.
    row("--5", 0);
    row("1e2", 100);
    row("1E2", 100);
    row("1 e 2", 100);
    row("1e+2", 100);
    row("1.5e-3", 0.0015);
    row("1e", 1);
    row("1e+", 1);
    row("1e-x", 1);
    row("1d2", 1);
    row(".5", 0.5);
    row("-.5", -0.5);
    row("5.", 5);
    row("0.1", 0.1);
    row("1.5", 1.5);
    row("-3", -3);
    row("00012.50", 12.5);

    // Only blank, tab and line feed are whitespace: other characters stop reading.
    row("7\r8", 7);
    row("\r8", 0);
    row("1\xc2\xa0" "2", 1);        // no-break space
    row("\xef\xbc\x91", 0);         // full-width digit one
    row("5\xef\xbc\x91", 5);
    row("4\v1", 4);

    // Correct rounding at the ends of the double range and for text of any length.
    row("1e308", 1e308);
    row("1.7976931348623157e308", 1.7976931348623157e308);
    row("1.7976931348623159e308", inf);
    row("1e309", inf);
    row("-1e309", -inf);
    row("1e99999999999999999999", inf);
    row("-1e99999999999999999999", -inf);
    row("1e-99999999999999999999", 0);
    row("0e99999999999", 0);
    row("4.9406564584124654e-324", std::numeric_limits<double>::denorm_min());
    row("2.4703282292062328e-324", std::numeric_limits<double>::denorm_min());
    row("2.4703282292062327e-324", 0);
    // 2^53 + 1 is a tie and goes to the even 2^53; 2^53 + 3 ties between 2^53 + 2 and 2^53 + 4 and
    // goes to 2^53 + 4, whose last bit is even.
    row("9007199254740993", 9007199254740992.0);
    row("9007199254740995", 9007199254740996.0);
    // A 1 after two thousand zeros breaks the tie upward, to 2^53 + 2.
    row(QByteArray("9007199254740993.") + QByteArray(2000, '0') + "1", 9007199254740994.0);
    row(QByteArray(5000, '0') + "42", 42);
    // 25 × 10^-3002 × 10^3001 = 2.5: the exponent must offset the leading zeros exactly.
    row(QByteArray("0.") + QByteArray(3000, '0') + "25e3001", 2.5);
    row(QByteArray(3000, '3') + "e-2999", 10.0 / 3.0);
    row(QByteArray("1") + QByteArray(400, '0'), inf);
    row(QByteArray("1") + QByteArray(308, '0'), 1e308);

    // &H and &O: the non-negative integer value of all the digits behind the prefix.
    row("&H10", 16);
    row("&h10", 16);
    row("&HfF", 255);
    row("& H 1 0", 16);
    row("&O17", 15);
    row("&o777", 511);
    row("&O78", 7);
    row("&O8", 0);
    row("&H", 0);
    row("&HG", 0);
    row("&H-1", 0);
    row("-&H10", 0);
    row("&", 0);
    row("&10", 0);
    row("&X10", 0);
    row("&HFFFFFFFFFFFFFFFF", 18446744073709551615.0);
    row("&H20000000000001", 9007199254740992.0);
    row("&H20000000000003", 9007199254740996.0);
    row("&H200000000000010000000000000001", std::ldexp(9007199254740994.0, 64));
    // 341 octal sevens are 1023 one bits, 2^1023 - 1, which rounds up to 2^1023; &O2 followed by
    // 341 zeros is 2^1024 and overflows.
    row("&O" + QByteArray(341, '7'), std::ldexp(1.0, 1023));
    row("&O1" + QByteArray(341, '0'), std::ldexp(1.0, 1023));
    row("&O2" + QByteArray(341, '0'), inf);
    row("&H" + QByteArray(255, 'F'), std::ldexp(1.0, 1020));
    row("&H" + QByteArray(256, 'F'), inf);
    row("&H" + QByteArray(5000, '0') + "1", 1);
}

// 17 significant digits tell any two doubles apart in the message.
static QByteArray show(double v) { return QByteArray::number(v, 'g', 17); }

void TestReadNumber::readNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    // The global qualifier reaches the using-declared quorvand::readNumber; unqualified, the name
    // would find this slot.
    const double actual = ::readNumber(std::string_view(text.constData(), size_t(text.size())));
    QVERIFY2(actual == value, qPrintable("read " + show(actual) + ", expected " + show(value)));
}

void TestReadNumber::readNumberInCommaLocale()
{
    // The toolkit takes the process locale from the environment; reading must not follow it.
    const char *name = "de_DE.UTF-8";
    // Copied, since the string setlocale returns may be overwritten by the next call.
    QByteArray previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, name))
        QFAIL("the de_DE.UTF-8 locale is not installed (./test.sh generates it)");
    const std::locale previousGlobal = std::locale::global(std::locale(name));
    // Restores the C++ and then the C locale however the slot leaves, also after a failed
    // QCOMPARE.
    const auto restore = qScopeGuard([&] {
        std::locale::global(previousGlobal);
        std::setlocale(LC_ALL, previous.constData());
    });
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));

    // QFETCH in readNumber reads the current row of this slot's table, which holds the same rows.
    readNumber();
}

QTEST_GUILESS_MAIN(TestReadNumber)
#include "tst_readnumber.moc"
