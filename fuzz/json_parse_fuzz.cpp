// Feeds arbitrary bytes to the JSON reader. Whatever it reads must hold only
// well-formed UTF-8 (the reader checks it while it scans, the oracle here
// afterwards), write in the canonical form, read back into an equal tree and
// write the same bytes again; anything else is a fault worth stopping for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace {

[[noreturn]] void stop(const char* what, const std::string& written)
{
    std::fprintf(stderr, "%s\nwritten:\n%s\n", what, written.c_str());
    std::abort();
}

bool allTextsWellFormed(const quorlin::JSONValue& value)
{
    if (const std::string* text = value.text())
        return quorlin::Unicode::isWellFormedUTF8(*text);
    if (const auto* items = value.items()) {
        for (const quorlin::JSONValue& item : *items) {
            if (!allTextsWellFormed(item))
                return false;
        }
    }
    if (const auto* members = value.members()) {
        for (const auto& [name, member] : *members) {
            if (!quorlin::Unicode::isWellFormedUTF8(name) || !allTextsWellFormed(member))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorlin::JSONValue tree;
    try {
        tree = quorlin::JSONValue::parse(bytes);
    } catch (const quorlin::JSONValue::ParseError& error) {
        if (error.line < 1 || error.column < 1 || error.message.empty())
            std::abort();
        return 0;
    }
    const std::string written = tree.serialized();
    if (!allTextsWellFormed(tree))
        stop("a text that is not UTF-8 was read", written);
    quorlin::JSONValue reread;
    try {
        reread = quorlin::JSONValue::parse(written);
    } catch (const quorlin::JSONValue::ParseError& error) {
        stop(error.what(), written);
    }
    if (!(reread == tree))
        stop("the written tree reads back different", written);
    if (reread.serialized() != written)
        stop("the tree read back writes different bytes", written);
    return 0;
}
