// One press of Calculate in the real window, offscreen: from the mouse click
// on cmdCalculate to the new caption of lblLengthOfSide.
#include "main_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void pressCalculate(benchmark::State &state)
{
    Form1 form;
    form.show();
    auto *calculate = form.findChild<QPushButton *>(QStringLiteral("cmdCalculate"));
    auto *result = form.findChild<QLabel *>(QStringLiteral("lblLengthOfSide"));
    auto *angle = form.findChild<QLineEdit *>(QStringLiteral("txtAngleA"));
    form.findChild<QLineEdit *>(QStringLiteral("txtSide1"))->setText(QStringLiteral("3"));
    form.findChild<QLineEdit *>(QStringLiteral("txtSide2"))->setText(QStringLiteral("4"));
    // Two angles in turn, so that every press writes a new caption.
    const QString angles[] = {QStringLiteral("90"), QStringLiteral("60")};
    const QString captions[] = {QStringLiteral("4.999999"), QStringLiteral("3.605551")};
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        angle->setText(angles[i % 2]);
        state.ResumeTiming();
        QTest::mouseClick(calculate, Qt::LeftButton);
        if (result->text() != captions[i % 2]) {
            state.SkipWithError("wrong caption");
            break;
        }
        ++i;
    }
}
BENCHMARK(pressCalculate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
