// The built-in recognition cases in the order the runner prints them. The
// core's check groups are listed in Checks/CoreChecks.cpp.
#include "QuorlinCore/SelfTest/ClickCases.hpp"
#include "QuorlinCore/SelfTest/HoldCases.hpp"
#include "QuorlinCore/SelfTest/PalmCases.hpp"
#include "QuorlinCore/SelfTest/PressCases.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin {

std::vector<SelfTest::Case> SelfTest::builtInCases()
{
    std::vector<Case> cases;
    auto append = [&cases](std::vector<Case> list) {
        for (auto& testCase : list)
            cases.push_back(std::move(testCase));
    };
    append(stage2Cases());
    append(stage3Cases());
    append(palmCases("外付けの大きさ", 160, 114));
    append(palmCases("内蔵の大きさの目安", 130, 81));
    append(pressCases());
    append(holdCases());
    append(clickCases());
    return cases;
}

} // namespace quorlin
