// SPDX-License-Identifier: MIT
// Random journeys over the whole program: a seeded generator of user actions on the real windows,
// and after every step a check of what must hold whatever the user did before. A failing journey
// prints its seed, replays exactly from it, and is cut down to a short sequence that still fails.
//
//   PIGMENTO_JOURNEY_SEEDS=7,8     replay these seeds only
//   PIGMENTO_JOURNEY_STEPS=200     actions per journey
//   PIGMENTO_JOURNEY_SECONDS=600   a campaign: new seeds until the time is up, then the figures
#include "Journey.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>

namespace {

std::vector<std::uint64_t> SeedsFromEnvironment() {
    std::vector<std::uint64_t> seeds;
    if (const char* list = std::getenv("PIGMENTO_JOURNEY_SEEDS")) {
        std::stringstream in(list);
        for (std::string item; std::getline(in, item, ',');)
            if (!item.empty()) seeds.push_back(std::stoull(item));
    }
    return seeds;
}

int EnvironmentNumber(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : otherwise;
}

void RunAndReport(std::uint64_t seed, int steps) {
    const std::vector<JourneyStep> journey = MakeJourney(seed, steps);
    const JourneyResult result = RunJourney(journey);
    if (result.failure.empty()) return;
    const std::vector<JourneyStep> shortest = ShrinkJourney(journey);
    std::ostringstream out;
    out << "journey with seed " << seed << " failed after " << result.failedAt + 1 << " of " << journey.size()
        << " actions: " << result.failure << "\nreplay: PIGMENTO_JOURNEY_SEEDS=" << seed << " PIGMENTO_JOURNEY_STEPS=" << steps
        << "\ncut down to " << shortest.size() << " actions:\n";
    for (const JourneyStep& s : shortest) out << "  " << Describe(s) << "\n";
    const JourneyResult again = RunJourney(shortest);
    out << "which fail with: " << again.failure;
    ADD_FAILURE() << out.str();
}

// The fixed seeds every run tries, so that a run that fails once fails again; new seeds are the
// campaign's (below), which prints each one.
TEST(Journey, RandomUserActionsKeepEveryRuleOfTheProgram) {
    std::vector<std::uint64_t> seeds = SeedsFromEnvironment();
    const int steps = EnvironmentNumber("PIGMENTO_JOURNEY_STEPS", 60);
    if (seeds.empty()) seeds = {1, 2, 3, 4, 5, 6, 7};
    for (std::uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunAndReport(seed, steps);
    }
}

// A replay is exact: the same seed gives the same actions and the same program state after them.
TEST(Journey, ASeedReplaysExactly) {
    const auto journey = MakeJourney(42, 40);
    std::vector<std::string> first, second;
    for (const auto& s : journey) first.push_back(Describe(s));
    for (const auto& s : MakeJourney(42, 40)) second.push_back(Describe(s));
    EXPECT_EQ(first, second);
    const JourneyResult a = RunJourney(journey);
    const JourneyResult b = RunJourney(journey);
    EXPECT_EQ(a.failure, b.failure);
    EXPECT_EQ(a.finalState, b.finalState);
}

TEST(Journey, Campaign) {
    const int seconds = EnvironmentNumber("PIGMENTO_JOURNEY_SECONDS", 0);
    if (seconds <= 0) GTEST_SKIP() << "a campaign runs with PIGMENTO_JOURNEY_SECONDS set";
    const int steps = EnvironmentNumber("PIGMENTO_JOURNEY_STEPS", 100);
    std::mt19937_64 seeds(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    QElapsedTimer clock;
    clock.start();
    long long actions = 0, journeys = 0, failures = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        const std::uint64_t seed = seeds() % 1000000000u + 1000;
        std::cout << "journey seed " << seed << std::endl;  // a crash ends the program: say where it was
        const auto journey = MakeJourney(seed, steps);
        const JourneyResult result = RunJourney(journey);
        actions += result.failure.empty() ? static_cast<long long>(journey.size()) : result.failedAt + 1;
        ++journeys;
        if (!result.failure.empty()) {
            ++failures;
            RunAndReport(seed, steps);
        }
    }
    const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
    std::cout << "campaign: " << journeys << " journeys, " << actions << " actions in " << elapsed << " s ("
              << static_cast<double>(actions) / elapsed << " actions/s), " << failures << " failed" << std::endl;
}

}  // namespace
