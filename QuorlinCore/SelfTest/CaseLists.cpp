// The joined lists the runner works through.
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin {

std::vector<SelfTest::Case> SelfTest::builtInCases()
{
    std::vector<Case> cases;
    return cases;
}

CheckResults SelfTest::logicChecks()
{
    CheckList checks;
    return checks.take();
}

} // namespace quorlin
