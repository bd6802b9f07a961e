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

std::string baselineCaption(const char *side1, const char *side2, const char *angleA)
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

std::string baselineWrite(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return buffer;
}

constexpr std::array<Press, 1> hugeAngle{{{"3", "4", "3e38"}}};

// Runs work on each of the inputs in turn, round and round.
template <typename Inputs, typename Work>
void cycle(benchmark::State &state, const Inputs &inputs, Work work)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(work(inputs[i++ % inputs.size()]));
}

std::string corePress(const Press &p) { return quorvand::calculateSide(p.side1, p.side2, p.angleA); }
std::string baselinePress(const Press &p) { return baselineCaption(p.side1, p.side2, p.angleA); }

void press(benchmark::State &state) { cycle(state, presses, corePress); }
void naivePress(benchmark::State &state) { cycle(state, presses, baselinePress); }
// The worst case for the cosine: a huge angle, whose reduction to a turn
// needs every bit of r.
void hugeAnglePress(benchmark::State &state) { cycle(state, hugeAngle, corePress); }
void naiveHugeAnglePress(benchmark::State &state) { cycle(state, hugeAngle, baselinePress); }
void readNumber(benchmark::State &state) { cycle(state, texts, [](const char *t) { return quorvand::readNumber(t); }); }
void naiveRead(benchmark::State &state) { cycle(state, texts, [](const char *t) { return std::strtod(t, nullptr); }); }
void writeSingle(benchmark::State &state) { cycle(state, values, [](float v) { return quorvand::writeSingle(v); }); }
void naiveWrite(benchmark::State &state) { cycle(state, values, baselineWrite); }

BENCHMARK(press);
BENCHMARK(naivePress);
BENCHMARK(hugeAnglePress);
BENCHMARK(naiveHugeAnglePress);
BENCHMARK(readNumber);
BENCHMARK(naiveRead);
BENCHMARK(writeSingle);
BENCHMARK(naiveWrite);

} // namespace
