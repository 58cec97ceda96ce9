// Where the core's check groups that print among the application's go: the
// one list of them is CoreChecks.cpp, beside the list of the others.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// A check group by the name it runs under, run when its turn comes.
struct Group {
    std::string name;
    std::function<CheckResults()> run;
};

// Puts the core's groups that print among the application's into `groups`,
// each after the group it follows. `languages` are the interface languages'
// codes. Throws std::logic_error when a group to follow is not there.
void placeCoreGroups(std::vector<Group>& groups, const std::vector<std::string>& languages);

} // namespace quorlin::SelfTest
