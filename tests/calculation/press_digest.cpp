// press_digest COUNT: COUNT pseudo-random presses from a fixed seed, with
// mixed texts (integers, decimals, exponents, blanks, signs, &H and &O,
// stray letters) and angles from 0 to 360 and far beyond, folded into one
// digest of every caption and every overflow. Two runs agree exactly when
// every press gave the same caption; the runs compared are each cross
// target's build and a native build of the same sources.
#include "side_calculation.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>

namespace {

// SplitMix64: the same sequence on every target.
class Random {
public:
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

private:
    std::uint64_t m_state = 0x51de5;
};

std::string digits(Random &random, std::uint32_t count)
{
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i)
        text += static_cast<char>('0' + random.below(10));
    return text;
}

// The parts of a text, each drawn in turn: the order in which the operands
// of + are evaluated is unspecified, and differs between targets.
std::string join(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += part;
    return text;
}

std::string side(Random &random)
{
    switch (random.below(8)) {
    case 0:
        return std::to_string(random.below(1000));
    case 1:
        return join({digits(random, 1 + random.below(4)), ".", digits(random, 1 + random.below(8))});
    case 2:
        return join({digits(random, 1 + random.below(3)), random.below(2) ? "e-" : "e",
                     std::to_string(random.below(40))});
    case 3:
        return join({"-", digits(random, 1 + random.below(3)), ".", digits(random, random.below(5))});
    case 4:
        return join({" ", digits(random, 1 + random.below(2)), " ", digits(random, 1 + random.below(2)), " cm"});
    case 5:
        return join({random.below(2) ? "&H" : "&O", digits(random, 1 + random.below(6))});
    case 6:
        return join({"0.000", digits(random, 1 + random.below(9))});
    default:
        return digits(random, 1 + random.below(17));
    }
}

std::string angle(Random &random)
{
    switch (random.below(5)) {
    case 0:
        return std::to_string(random.below(361));
    case 1:
    case 2:
        return join({std::to_string(random.below(360)), ".", digits(random, 1 + random.below(7))});
    case 3:
        return join({digits(random, 1 + random.below(3)), ".", digits(random, 3), "e",
                     std::to_string(random.below(39))});
    default:
        return join({"-", std::to_string(random.below(720)), ".", digits(random, 1 + random.below(5))});
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    Random random;
    std::uint64_t digest = 0xcbf29ce484222325u; // FNV-1a
    auto fold = [&digest](const std::string &text) {
        for (const char c : text)
            digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        digest = (digest ^ 0xff) * 0x100000001b3u;
    };
    long overflows = 0;
    for (long i = 0; i < count; ++i) {
        const std::string a = side(random), b = side(random), angleA = angle(random);
        try {
            fold(quorvand::calculateSide(a, b, angleA));
        } catch (const quorvand::Overflow &fault) {
            ++overflows;
            fold("Overflow " + std::to_string(static_cast<int>(fault.field())));
        }
    }
    std::cout << count << " presses, " << overflows << " overflows, digest " << std::hex << digest << '\n';
    return 0;
}
