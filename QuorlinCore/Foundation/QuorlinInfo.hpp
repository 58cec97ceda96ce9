// The program's version, shown by --version, the self-test header, the
// contact link and the documentation manifest; and its application id.
#pragma once

#include <string_view>

namespace quorlin::QuorlinInfo {

inline constexpr std::string_view productName = "Quorlin";
inline constexpr std::string_view version = "1.0.2";
// The one application id: the desktop entry's and the login item's file
// names, the windows' class, the one-instance socket's name, and the id the
// program's own windows have in front. The build reads it from here too.
inline constexpr std::string_view appID = "com.example.Quorlin";
// The id before there was a reverse-DNS one: a login item or a running
// program of an older version still goes by it.
inline constexpr std::string_view earlierAppID = "quorlin";

} // namespace quorlin::QuorlinInfo
