// The checks of the links that the contact menu opens: which page each
// interface language gets, the query items and their order, the system
// version's text, which version texts may go into a link, which page
// addresses are refused, the pages themselves, and the prepared link that
// carries a message behind its "#". Every name begins with "作者に連絡: ".
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ContactLinkCheck {

CheckResults run();

} // namespace quorlin::ContactLinkCheck
