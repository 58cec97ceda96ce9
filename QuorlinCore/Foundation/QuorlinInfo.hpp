// The program's version, shown by --version, the self-test header, the
// contact link and the documentation manifest.
#pragma once

#include <string_view>

namespace quorlin::QuorlinInfo {

inline constexpr std::string_view productName = "Quorlin";
inline constexpr std::string_view version = "1.0.2";

} // namespace quorlin::QuorlinInfo
