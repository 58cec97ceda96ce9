/*
 * Compares the help texts with what the program has now, so that a new version, gesture kind or
 * help spot fails a check until the help follows. Version checks hold the reviewed version and the
 * newest what's-new entry against the program's version. Coverage checks go through the full lists
 * of spots and gesture kinds and report what nothing links to or shows. The rest keep tips short
 * and the what's-new entries validly dated, in order and distinct.
 */
#include "quorlin/app/checks/HelpCoverage.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "quorlin/app/DocsManifest.hpp"
#include "quorlin/views/settings/pages/HelpPage.hpp"
#include "quorlin/views/settings/pages/WhatsNew.hpp"

namespace quorlin::HelpCoverage {

// Spots listed here are excused from the link check in run(), so an entry added without a real way
// to reach it hides a gap. The list is built on the first call and lives until the program ends,
// so the returned reference stays valid.
const std::vector<HelpSpot>& extraLinkedSpots()
{
    using T = HelpTip;
    static const std::vector<HelpSpot> spots {
        HelpSpot::topic(HelpTopic::trouble),
        HelpSpot::topic(HelpTopic::privacy),
        HelpSpot::tip(T::sensitivity),
        HelpSpot::tip(T::autoCheck),
        HelpSpot::tip(T::file),
        HelpSpot::tip(T::aiGuide),
        HelpSpot::tip(T::kinds),
        HelpSpot::tip(T::tryMode),
        HelpSpot::tip(T::contact),
        HelpSpot::tip(T::holdClicks),
    };
    return spots;
}

CheckResults run()
{
    CheckList checks;
    const std::string version(QuorlinInfo::version);

    // Fails after each change of version until helpReviewedVersion is set to the same text. That
    // constant is the only thing compared, so it should be raised after the texts have been read
    // again, not before.
    if (version == helpReviewedVersion)
        checks.record("ヘルプとはじめの案内: この版（" + version + "）で読み直し済み", true);
    else
        checks.record("ヘルプとはじめの案内: 版が " + version
                + " に上がった。ヘルプ（HelpPage）・「?"
                  "」の説明（HelpTip）・はじめの案内（Onboarding）を読み直して直し、"
                  "helpReviewedVersion（HelpSpot.hpp）を \""
                + version + "\" にする",
            false, "reviewed " + std::string(helpReviewedVersion) + ", program " + version);

    checks.add("ヘルプ: すべての項目が、種類・送るもの・ページ・合図・テーマ・対象アプリ・案内の段・macOS "
               "の設定の場所のどれかから結び付く",
        [] {
            const std::set<HelpSpot> linked = DocsManifest::linkedSpots();
            const std::vector<HelpSpot>& extra = extraLinkedSpots();
            std::vector<std::string> missing;
            // A spot is missing only if neither the manifest's links nor the extra list holds it.
            // All missing spots are gathered, then sorted by name, so one run shows the whole list
            // in a steady order.
            for (const HelpSpot& spot : HelpSpot::all())
                if (!linked.contains(spot) && std::find(extra.begin(), extra.end(), spot) == extra.end())
                    missing.push_back(spot.caseText());
            std::sort(missing.begin(), missing.end());
            return expect(missing.empty(), "unlinked " + JSONValue::quotedList(missing));
        });

    checks.add("ヘルプ: ジェスチャーの種類の図にすべての種類がある", [] {
        std::set<Gesture::Kind> shown;
        for (const Gesture& gesture : HelpLayout::samples())
            shown.insert(gesture.kind());
        bool passed = true;
        // The &= evaluates expect for every kind even after a failure, where && would stop at the
        // first one.
        for (const Gesture::Kind kind : allCases<Gesture::Kind>())
            passed &= expect(shown.contains(kind), "not shown “" + std::string(toString(kind)) + "”");
        return passed;
    });

    checks.add("「?」の説明: どれも 260 字以内", [] {
        bool passed = true;
        for (const HelpTip tip : Help::allTips()) {
            // Counts graphemes, not bytes, so a Japanese character of three UTF-8 bytes counts as
            // one. The limit itself is allowed: 260 passes and 261 fails.
            passed &= expect(Unicode::graphemeCount(Help::text(tip)) <= tipLimit,
                "longer than 260: “" + std::string(caseName(tip)) + "”");
        }
        return passed;
    });

    {
        std::string bad;
        for (const WhatsNew::Entry& entry : WhatsNew::entries) {
            // Only the first date that cannot be read is reported.
            if (!WhatsNew::date(entry.date)) {
                bad = std::string(entry.date);
                break;
            }
        }
        checks.record("新着情報: 日付がどれも正しい", bad.empty(), bad.empty() ? "" : "no date in “" + bad + "”");
    }

    {
        std::vector<std::string> dates;
        for (const WhatsNew::Entry& entry : WhatsNew::entries)
            dates.emplace_back(entry.date);
        // Sorts a copy in descending order and compares it with the list as written. Entries
        // sharing a date pass in either order, since only dates are compared. They compare as
        // text, which follows the calendar only when the parts have a fixed width: "9" sorts above
        // "10".
        std::vector<std::string> newestFirst = dates;
        std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
        checks.record("新着情報: 新しい順に並ぶ", dates == newestFirst,
            dates == newestFirst
                ? ""
                : "order " + JSONValue::quotedList(dates) + ", newest first " + JSONValue::quotedList(newestFirst));
    }

    {
        // The test for an empty list comes before entries[0] is read. Only the first entry counts,
        // so a new version's entry has to go on top.
        const std::string top = WhatsNew::entries.empty() ? std::string() : std::string(WhatsNew::entries[0].version);
        if (top == version)
            checks.record("新着情報: いちばん上はこの版（" + version + "）のもの", true);
        else
            checks.record("新着情報: 版が " + version + " に上がった。WhatsNew と全部の言語に、この版の項目を足す",
                false, "top entry " + top + ", program " + version);
    }

    {
        // An entry is identified by its date and symbol together: two entries of one day need
        // different symbols, even if their versions or texts differ.
        std::set<std::string> identities;
        for (const WhatsNew::Entry& entry : WhatsNew::entries)
            identities.insert(std::string(entry.date) + "-" + std::string(entry.symbol));
        checks.record("新着情報: 同じ項目が重ならない", identities.size() == WhatsNew::entries.size(),
            identities.size() == WhatsNew::entries.size() ? "" : "an entry's date and symbol stand twice");
    }
    return checks.take();
}

} // namespace quorlin::HelpCoverage
