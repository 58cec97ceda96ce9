#include "QuorlinCore/Approvals/ApprovalsFile.hpp"

#include <exception>
#include <map>
#include <utility>

#include "QuorlinCore/Foundation/Digest.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

namespace {

// The usable answers of an "agreed" object: names that read as UUIDs (either
// letter case) with a text that is not empty. Anything else is skipped, so one
// damaged entry does not cost the others. Of two names that spell one id in
// different letter cases, the first in name order wins.
std::map<UUID, std::string> answers(const JSONValue::Object& agreed)
{
    std::map<UUID, std::string> read;
    for (const auto& [name, value] : agreed) {
        const std::optional<UUID> id = UUID::fromString(name);
        const std::string* terms = value.text();
        if (!id || terms == nullptr || terms->empty())
            continue;
        read.try_emplace(*id, *terms);
    }
    return read;
}

} // namespace

Approvals::MachineMark::MachineMark(std::string_view rawIdentifier)
{
    std::string input(ApprovalsFile::markPrefix);
    input.append(rawIdentifier);
    text = sha256Hex(input);
}

Approvals::Approvals(std::string_view data, const MachineMark& machine)
{
    // Every way out below leaves nothing agreed: a file that cannot be
    // trusted means asking again, never running unasked.
    if (data.size() > ApprovalsFile::maxBytes)
        return;
    JSONValue tree;
    try {
        tree = JSONValue::parse(data);
    } catch (const std::exception&) {
        return;
    }
    const JSONValue* mark = tree.member("machine");
    if (mark == nullptr || mark->text() == nullptr || *mark->text() != machine.text)
        return;
    const JSONValue* agreed = tree.member("agreed");
    if (agreed == nullptr || agreed->members() == nullptr)
        return;
    agreed_ = answers(*agreed->members());
}

std::string Approvals::data(const MachineMark& machine) const
{
    JSONValue::Object members;
    for (const auto& [id, terms] : agreed_)
        members.insert_or_assign(id.text(), JSONValue::string(terms));
    JSONValue::Object file;
    file.insert_or_assign("agreed", JSONValue::object(std::move(members)));
    file.insert_or_assign("machine", JSONValue::string(machine.text));
    return JSONValue::object(std::move(file)).serialized();
}

std::optional<std::string> Approvals::carriedOver(std::string_view data, const MachineMark& machine)
{
    if (data.size() > ApprovalsFile::maxBytes)
        return std::nullopt;
    JSONValue tree;
    try {
        tree = JSONValue::parse(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const JSONValue::Object* top = tree.members();
    // A marked file, of this computer or another, is never carried over: only
    // the first release wrote files without a mark.
    if (top == nullptr || top->empty() || top->contains("machine"))
        return std::nullopt;
    const JSONValue* agreed = tree.member("agreed");
    if (agreed == nullptr || agreed->members() == nullptr)
        return std::nullopt;
    Approvals carried;
    carried.agreed_ = answers(*agreed->members());
    return carried.data(machine);
}

namespace ApprovalsFile {

std::optional<Approvals::MachineMark> mark(const std::optional<std::string>& rawIdentifier)
{
    if (!rawIdentifier || rawIdentifier->empty())
        return std::nullopt;
    return Approvals::MachineMark(*rawIdentifier);
}

std::string noMarkNotice(std::string_view why)
{
    std::string line = "This computer's identity could not be read";
    if (!why.empty()) {
        line += " (";
        line.append(why);
        line += ')';
    }
    line += ": answers to assignments from outside the settings window are kept only until Quorlin quits, "
            "and each is asked again at the next start.";
    return line;
}

} // namespace ApprovalsFile

} // namespace quorlin
