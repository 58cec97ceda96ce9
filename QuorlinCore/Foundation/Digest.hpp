// SHA-256 digests of texts, for the machine mark that binds the approvals file
// to one computer. The hashing itself is OpenSSL's; nothing here is hand-rolled.
#pragma once

#include <string>
#include <string_view>

namespace quorlin {

// The SHA-256 digest (FIPS 180-4) of the text's bytes, taken as they are
// (UTF-8), written as 64 lower-case hexadecimal digits, two per byte in order.
std::string sha256Hex(std::string_view text);

} // namespace quorlin
