// Compares writeSingle with the C library's "%.7G" (C locale) for every
// stride-th positive finite single, on all cores. Usage: write_single_sweep STRIDE
#include "side_calculation.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// Checks writeSingle against snprintf "%.7G" of the value widened to double, over every stride-th
// bit pattern from 1 to the largest finite single. The stride defaults to 997, and 0 exits with
// status 2. Each thread keeps its own counts and adds them to the shared atomics once at its end.
// Exit is 0 only when something was checked and nothing mismatched.
int main(int argc, char **argv)
{
    const std::uint32_t stride = argc > 1 ? std::uint32_t(std::strtoul(argv[1], nullptr, 10)) : 997;
    if (stride == 0) {
        std::fprintf(stderr, "usage: write_single_sweep STRIDE\n");
        return 2;
    }
    constexpr std::uint32_t last = 0x7f7fffff; // the largest finite single
    // hardware_concurrency may report 0, so at least one thread runs.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> checked{0}, mismatches{0};
    const auto start = std::chrono::steady_clock::now();

    auto work = [&](unsigned part) {
        std::uint64_t localChecked = 0, localMismatches = 0;
        char reference[32];
        // Thread i starts at 1 + i·stride and steps stride·threads; with stride 997 and four
        // threads, thread 1 takes 998, 4986, and so on. The 64-bit counter cannot wrap past last.
        for (std::uint64_t bits = 1 + std::uint64_t(part) * stride; bits <= last; bits += std::uint64_t(stride) * threads) {
            const float value = std::bit_cast<float>(std::uint32_t(bits));
            std::snprintf(reference, sizeof reference, "%.7G", double(value));
            const std::string actual = quorvand::writeSingle(value);
            ++localChecked;
            // Only the first ten mismatches of each thread are printed.
            if (actual != reference && ++localMismatches <= 10)
                std::fprintf(stderr, "0x%08x: writeSingle %s, %%.7G %s\n", unsigned(bits), actual.c_str(), reference);
        }
        checked += localChecked;
        mismatches += localMismatches;
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(work, i);
    for (auto &t : pool)
        t.join();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("stride %u: %llu singles checked, %llu mismatches, %.1f s on %u threads\n", stride,
                (unsigned long long)checked.load(), (unsigned long long)mismatches.load(), seconds, threads);
    return mismatches == 0 && checked > 0 ? 0 : 1;
}
