// One press of Calculate, the reading rule and the writing rule, each beside
// a naive baseline doing the same work with strtod, the platform's cos and
// snprintf("%.7G").
#include "side_calculation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Press {
    const char *side1, *side2, *angleA;
};
constexpr std::array<Press, 4> presses{{{"3", "4", "90"}, {"2.5", "2.5", "90"}, {"12345678", "0", "90"}, {"1", "2", "120"}}};
constexpr std::array<const char *, 4> texts{"3", "2.5", "12345678", "0.00001"};
constexpr std::array<float, 4> values{4.999999f, 3.535533f, 12345678.0f, 1e-5f};

std::string naivePress(const char *side1, const char *side2, const char *angleA)
{
    const double a = static_cast<float>(std::strtod(side1, nullptr));
    const double b = static_cast<float>(std::strtod(side2, nullptr));
    const double angle = static_cast<float>(std::strtod(angleA, nullptr));
    const double k = std::cos(angle * 3.141592 / 180);
    const float c = static_cast<float>(std::sqrt((a * a + b * b) - ((2 * a) * b) * k));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(c));
    return buffer;
}

void press(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const Press &p = presses[i++ % presses.size()];
        benchmark::DoNotOptimize(quorvand::calculateSide(p.side1, p.side2, p.angleA));
    }
}
BENCHMARK(press);

void naivePress(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const Press &p = presses[i++ % presses.size()];
        benchmark::DoNotOptimize(naivePress(p.side1, p.side2, p.angleA));
    }
}
BENCHMARK(naivePress);

// The worst case for the cosine: a huge angle, whose reduction to a turn
// needs every bit of r.
void hugeAnglePress(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvand::calculateSide("3", "4", "3e38"));
}
BENCHMARK(hugeAnglePress);

void naiveHugeAnglePress(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(naivePress("3", "4", "3e38"));
}
BENCHMARK(naiveHugeAnglePress);

void readNumber(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvand::readNumber(texts[i++ % texts.size()]));
}
BENCHMARK(readNumber);

void naiveRead(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtod(texts[i++ % texts.size()], nullptr));
}
BENCHMARK(naiveRead);

void writeSingle(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvand::writeSingle(values[i++ % values.size()]));
}
BENCHMARK(writeSingle);

void naiveWrite(benchmark::State &state)
{
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.7G", double(values[i++ % values.size()]));
        benchmark::DoNotOptimize(std::string(buffer));
    }
}
BENCHMARK(naiveWrite);

} // namespace
