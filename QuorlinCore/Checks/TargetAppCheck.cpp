/*
 * Builds six sample assignments, takes one app out of them, and compares the lists before and
 * after with answers written out by hand. The cases share both lists by reference and change
 * neither, so they do not depend on each other. Several of them pick an assignment by its index,
 * so the order of the samples is part of what they check. The results gather under bare names
 * first and are then passed through a second list that puts the common prefix on them.
 */
#include "QuorlinCore/Checks/TargetAppCheck.hpp"

#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"

namespace quorlin::TargetAppCheck {

namespace {

const std::string prefix = "対象アプリ: ";
const std::string safari = "com.apple.Safari";
const std::string browser = "company.example.Browser";
const std::string notes = "com.apple.Notes";

using Texts = std::vector<std::string>;

// The code is dereferenced unchecked, so it must be one that Gesture::fromCode reads.
Assignment sample(std::string_view code, bool enabled, AppScope::Mode mode, Texts apps)
{
    return Assignment(UUID::random(), enabled, *Gesture::fromCode(code), Shortcut("w", { Modifier::command }),
        AppScope(mode, std::move(apps), {}), "", false, false);
}

// The six sample assignments, each with a fresh id.
std::vector<Assignment> samples()
{
    using Mode = AppScope::Mode;
    // Cases refer to these by position: browser counts at 1, 2 and 3, is a leftover at 5, and is
    // absent at 0 and 4. Adding or moving a row means revisiting the indexes, the size 6 and the
    // expected counts.
    return {
        sample("swipe3-down", true, Mode::all, {}),
        sample("swipe3-left", true, Mode::only, { safari, browser }),
        sample("swipe3-right", true, Mode::only, { browser }),
        sample("tap4", true, Mode::except, { browser, notes }),
        sample("doubleTap3", false, Mode::only, { safari }),
        // An app left over in an all-apps scope.
        sample("tap3", true, Mode::all, { browser }),
    };
}

} // namespace

CheckResults run()
{
    CheckList list;
    const std::vector<Assignment> original = samples();
    // Derived from the same list, because a second samples() call would give the assignments other
    // ids.
    const std::vector<Assignment> removed = TargetAppList::removing(browser, original);

    list.add(
        "割り当てが名指しするアプリを、出てきた順に 1 回ずつ並べる（「すべてのアプリ」の割り当ての残りは数えない）",
        [&] {
            return TargetAppList::apps(original, {}) == Texts { safari, browser, notes };
        });

    list.add("手で足したアプリは後ろに足し、重ねて出さない", [&] {
        return TargetAppList::apps(original, { notes, "com.example.Added", safari })
            == Texts { safari, browser, notes, "com.example.Added" };
    });

    list.add("割り当てが無ければ、手で足したものだけ", [] {
        return TargetAppList::apps({}, { safari, safari }) == Texts { safari };
    });

    list.add("そのアプリを名指しする割り当ての数を数える", [&] {
        // Safari's second use is the switched-off assignment at index 4, so being off does not
        // lower the count. The leftover at index 5 is not added to browser's 3.
        return TargetAppList::uses(browser, original) == 3 && TargetAppList::uses(safari, original) == 2
            && TargetAppList::uses("com.example.None", original) == 0;
    });

    list.add("外すと、どの割り当てのアプリの並びからも消える（残りものの並びからも）", [&] {
        for (const Assignment& assignment : eachRow(removed)) {
            if (assignment.apps.names(browser))
                return false;
        }
        return TargetAppList::apps(removed, {}) == Texts { safari, notes };
    });

    list.add("外しても、割り当ての数・ジェスチャー・送るキー・オンとオフ・範囲の種類は変わらない", [&] {
        // The size is tested before any indexing, so a removal that dropped a whole assignment
        // fails the case instead of reading past the end.
        if (removed.size() != 6 || original.size() != 6)
            return false;
        for (std::size_t i = 0; i < removed.size(); ++i) {
            if (!TargetAppList::matches(removed[i], original[i]))
                return false;
        }
        return true;
    });

    list.add("外しても、ほかのアプリは並びに残る", [&] {
        return removed.size() == 6 && removed[1].apps.bundleIDs == Texts { safari }
        && removed[3].apps.bundleIDs == Texts { notes } && removed[4] == original[4] && removed[0] == original[0];
    });

    list.add("そのアプリだけの割り当ては「このアプリだけ」のまま空になり、どのアプリでも効かない（勝手に全部のアプリへ"
             "広げない）",
        [&] {
            if (removed.size() != 6)
                return false;
            // Index 2 named browser alone. It is also the only sample with swipe3-right, so no
            // other assignment could answer the resolver and hide a widened scope.
            const AppScope& scope = removed[2].apps;
            return scope.mode == AppScope::Mode::only && scope.bundleIDs.empty() && !scope.names(safari, {})
                && !scope.names(browser, {})
                && !AssignmentResolver::resolve(*Gesture::fromCode("swipe3-right"), safari, removed, {});
        });

    list.add("2 回外しても同じ・名指しの無いアプリを外しても何も変わらない", [&] {
        return TargetAppList::removing(browser, removed) == removed
            && TargetAppList::removing("com.example.None", original) == original;
    });

    list.add("この Mac に無いアプリの呼び名は、識別子の最後の部分", [] {
        return TargetAppList::nameFromIdentifier(browser) == "Browser"
            && TargetAppList::nameFromIdentifier(safari) == "Safari"
            && TargetAppList::nameFromIdentifier("org.example.app-name") == "app-name";
    });

    list.add("最後の部分が名前にならない識別子は、そのまま出す", [] {
        // A last part made only of digits, a text with no dot and a text with no part at all come
        // back whole.
        for (const std::string identifier : { "com.example.1", "com.example.42", "x", "", "..." }) {
            if (TargetAppList::nameFromIdentifier(identifier) != identifier)
                return false;
        }
        // An empty part after the final dot is passed over, so the name is the part before it.
        return TargetAppList::nameFromIdentifier("com.example.") == "example";
    });

    CheckList prefixed;
    prefixed.append(list.take(), prefix);
    return prefixed.take();
}

} // namespace quorlin::TargetAppCheck
