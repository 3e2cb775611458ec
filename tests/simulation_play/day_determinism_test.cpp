// One game day from a fixed seed and record comes out the same, bit for bit, as the checked-in
// results of tests/data/day_goldens/: money, science, happiness, floors, staff and every
// employee's place and state. The towers are the day benchmark's (offices of four at every floor,
// a four-cabin lift) at four heights, and a smaller one of every room kind, side room and role on
// the paternoster. Frames of 1/60 s at time scale 1, as the benchmark runs them.
//
// HOLLOWMARCH_WRITE_DAY_GOLDENS=1 writes the files from the code as it stands instead of
// comparing. Run under valgrind (the ctest entry day_determinism_valgrind), the results must not
// change either: a result that follows memory addresses is a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/engine.h"
#include "play_fixture.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/time_service.h"
#include "support/test_paths.h"

namespace play_test {
namespace {

using game::ElevatorType;

struct DayCase {
    const char* name;
    int floors;
    bool everyKind;
    friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
};

// The benchmark's tower: every floor an office of four, every hireable sub-type in turn, so every
// need is a home visit through the lift.
game::SaveData BenchmarkTower(int floors) {
    RecordBuilder record;
    const auto& kinds = HireableSubTypes();
    std::size_t next = 0;
    for (int f = 0; f < floors; ++f) {
        std::vector<game::EmployeeSubType> desks;
        for (int d = 0; d < 4; ++d) desks.push_back(kinds[next++ % kinds.size()]);
        record.Office(desks);
    }
    record.Transport(ElevatorType::Lift, 4);
    return record.Build();
}

game::SaveData EveryKindTower() {
    RecordBuilder record = MixedTower(12, 30, ElevatorType::Paternoster, 0);
    record.Machine(game::VendingMachineType::Coffee, 3, 5)
        .Machine(game::VendingMachineType::Energy, 7, 5)
        .Machine(game::VendingMachineType::Love, 11, 5)
        .Playground(game::InvestorType::Golf, 2)
        .Playground(game::InvestorType::Bow, 6)
        .Playground(game::InvestorType::Jump, 10);
    return record.Build();
}

std::string Hex(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

class DayDeterminismTest : public PlayTest, public ::testing::WithParamInterface<DayCase> {
  protected:
    /// What a day leaves, one line per fact, so that a difference names what differs.
    std::vector<std::string> Outcome() const {
        std::vector<std::string> out;
        const auto money = Money(), science = Science();
        out.push_back("money " + Hex(money.Number) + " " + std::to_string(money.Exponent));
        out.push_back("science " + Hex(science.Number) + " " + std::to_string(science.Exponent));
        out.push_back("happiness " + Hex(Happiness()));
        out.push_back("floors " + std::to_string(Floors()));
        out.push_back("staff " + std::to_string(Staff()));
        for (const auto& ref : tower->AllEmployees) {
            const game::EmployeeBehaviour* e = ref.get();
            if (!e) continue;
            const engine::Vector3 p = e->transform()->position();
            out.push_back("employee " + std::to_string(e->Id) + " " + Hex(p.x) + " " + Hex(p.y) + " " + Hex(p.z) +
                          " state " + std::to_string(static_cast<int>(e->currentState())));
        }
        return out;
    }

    static std::filesystem::path GoldenFile(const DayCase& c) {
        return testsupport::TestDataDir() / "day_goldens" / (std::string(c.name) + ".txt");
    }
};

TEST_P(DayDeterminismTest, ADayComesOutAsRecorded) {
    const DayCase& c = GetParam();
    // The shipped sheets cap the tower below the tallest case.
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = std::max(c.floors, 12);
    const game::SaveData save = c.everyKind ? EveryKindTower() : BenchmarkTower(c.floors);
    Launch(&save, 12345);
    ASSERT_EQ(Floors(), c.floors);

    engine::World::Get().SetTimeScale(1);
    engine::HeadlessDriver driver(1.0 / 60.0);
    driver.RunFrames(static_cast<int>(game::TimeService::MaximumTimeDay * 60.0));
    const std::vector<std::string> outcome = Outcome();

    const std::filesystem::path file = GoldenFile(c);
    if (const char* write = std::getenv("HOLLOWMARCH_WRITE_DAY_GOLDENS"); write && *write) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file);
        for (const std::string& line : outcome) out << line << "\n";
        ASSERT_TRUE(out.good()) << file;
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << "no recorded day in " << file;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) recorded.push_back(line);

    ASSERT_EQ(outcome.size(), recorded.size()) << "a different number of facts (staff lost or added?)";
    int differences = 0;
    for (std::size_t i = 0; i < outcome.size() && differences < 10; ++i)
        if (outcome[i] != recorded[i]) {
            ++differences;
            ADD_FAILURE() << "now:      " << outcome[i] << "\nrecorded: " << recorded[i];
        }
    EXPECT_EQ(differences, 0);
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

INSTANTIATE_TEST_SUITE_P(Towers, DayDeterminismTest,
                         ::testing::Values(DayCase{"Lift25Floors", 25, false}, DayCase{"Lift50Floors", 50, false},
                                           DayCase{"Lift100Floors", 100, false}, DayCase{"Lift200Floors", 200, false},
                                           DayCase{"EveryKindPaternoster", 12, true}),
                         [](const ::testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play_test
