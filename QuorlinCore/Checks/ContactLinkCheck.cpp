/*
 * Checks the contact links that ContactLink builds, covering both the links with version, system
 * and kind and the prepared ones that carry a text. The case functions take no input and return
 * true when their expectations hold; run pairs them with Japanese names and returns the collected
 * results. Most cases build a link from fixed input, then compare its whole text or its parsed
 * parts, and the small helpers above them turn a link into tables and name sets. The cases share
 * only constants, so none depends on another having run first.
 */
#include "QuorlinCore/Checks/ContactLinkCheck.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Foundation/URL.hpp"

namespace quorlin::ContactLinkCheck {

namespace {

const std::string prefix = "作者に連絡: ";
// The zero patch number matters: the expected links below say os=27.2, not 27.2.0.
const OperatingSystemVersion system27 { 27, 2, 0 };

// Name to value (an item without "=" has the empty value); the empty table
// for a missing or unreadable link.
std::map<std::string, std::string> queryTable(const std::optional<URL>& link)
{
    std::map<std::string, std::string> table;
    if (!link)
        return table;
    // Parses the link's text again instead of using the object passed in, so the values are those
    // a reader of the finished address would get.
    const std::optional<URL> components = URL::parse(link->absoluteString);
    if (!components)
        return table;
    // A repeated name keeps its last value, so a duplicate does not show here; callers that care
    // also count the items.
    for (const URL::QueryItem& item : components->queryItems())
        table[item.name] = item.value.value_or("");
    return table;
}

// The distinct item names of a link, empty when there is no link. Comparing this set before
// calling at() on the table keeps a missing item a failed check instead of an exception.
std::set<std::string> names(const std::optional<URL>& link)
{
    std::set<std::string> result;
    if (link) {
        for (const URL::QueryItem& item : link->queryItems())
            result.insert(item.name);
    }
    return result;
}

bool hasNonASCII(std::string_view text)
{
    for (const char byte : text) {
        // Where char is signed, bytes above 0x7F are negative and would never pass the comparison
        // without the cast.
        if (static_cast<unsigned char>(byte) > 0x7F)
            return true;
    }
    return false;
}

// Stricter than URL syntax: only ASCII letters, digits and the percent sign pass, so even "-", "."
// or a space counts as unescaped.
bool hasUnescapedCharacter(std::string_view text)
{
    for (const char byte : text) {
        const bool allowed = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '%';
        if (!allowed)
            return true;
    }
    return false;
}

std::string page(std::string_view scheme, std::string_view authority, std::string_view rest)
{
    return std::string(scheme) + std::string(authority) + std::string(rest);
}

// Compares the whole address, then the item order, so that a changed separator, order or value
// fails.
bool languagePages()
{
    struct Row {
        std::string_view page;
        ContactLink::Kind kind;
        std::string_view query;
    };
    const Row rows[] = {
        { ContactLink::japanesePage, ContactLink::Kind::request, "?v=1.0.0&os=27.2&kind=request" },
        { ContactLink::englishPage, ContactLink::Kind::bug, "?v=1.0.0&os=27.2&kind=bug" },
        { ContactLink::englishPage, ContactLink::Kind::other, "?v=1.0.0&os=27.2&kind=other" },
    };
    for (const Row& row : eachRow(rows)) {
        const auto link = ContactLink::url(row.page, row.kind, "1.0.0", system27);
        if (!link || link->absoluteString != std::string(row.page) + std::string(row.query))
            return false;
        std::vector<std::string> order;
        for (const auto& item : link->queryItems())
            order.push_back(item.name);
        if (order != std::vector<std::string> { "v", "os", "kind" })
            return false;
    }
    return true;
}

// Runs each kind in both languages. The port, user and fragment must be absent, and the name set
// must match exactly, so an added item fails as well as a lost one.
bool everyKindOnlyThreeItems()
{
    const std::set<std::string> expectedNames { "v", "os", "kind" };
    for (const ContactLink::Kind kind : allCases<ContactLink::Kind>()) {
        for (const bool japanese : { true, false }) {
            const auto link = ContactLink::url(kind, japanese, "1.0.2", system27);
            if (!link || link->scheme != std::optional<std::string>("https")
                || link->host != std::optional<std::string>(ContactLink::host) || link->port || link->user
                || link->fragment || link->path != (japanese ? "/contact" : "/en/contact"))
                return false;
            const auto table = queryTable(link);
            if (names(link) != expectedNames || table.at("kind") != toString(kind) || table.at("v") != "1.0.2")
                return false;
        }
    }
    return true;
}

bool systemTexts()
{
    // In the last case -1 becomes 0 and -4 becomes 0, and a zero third number is dropped, leaving
    // "0.3".
    return ContactLink::systemText({ 14, 0, 0 }) == "14.0" && ContactLink::systemText({ 27, 2, 1 }) == "27.2.1"
        && ContactLink::systemText({ -1, 3, -4 }) == "0.3";
}

// A version with a refused character or length must cost only the v item: the link is still built,
// with os and kind intact. For "1.0.0&kind=bug" the kind stays "request".
bool versionFilter()
{
    const std::vector<std::string> refused {
        "1.0.0&kind=bug",
        "1.0 0",
        "1.0.0#x",
        "1/0",
        "１.０",
        "",
        std::string(21, '1'),
        "1.0.0%26",
        "a=b",
        "1.0?x",
    };
    for (const std::string& version : eachRow(refused)) {
        const auto link = ContactLink::url(ContactLink::japanesePage, ContactLink::Kind::request, version, system27);
        if (!link)
            return false;
        const auto items = link->queryItems();
        const auto table = queryTable(link);
        // The item count is needed beside the name set, because a second kind item would vanish in
        // the set.
        if (items.size() != 2 || names(link) != std::set<std::string> { "os", "kind" } || table.at("kind") != "request"
            || table.at("os") != "27.2")
            return false;
    }
    const auto beta = ContactLink::url(ContactLink::japanesePage, ContactLink::Kind::request, "1.0.1-beta2", system27);
    const auto betaTable = queryTable(beta);
    if (!beta || betaTable.count("v") == 0 || betaTable.at("v") != "1.0.1-beta2")
        return false;
    // U+212A is the Kelvin sign, which Unicode case folding turns into an ordinary k. The filter
    // must therefore test for ASCII letters without folding first; the plain K passes.
    return !ContactLink::plainVersion("1.0\u212A")
        && ContactLink::plainVersion("1.0K") == std::optional<std::string>("1.0K");
}

// Each page departs from a plain https address, and no link may come back for it.
bool refusedPages()
{
    const std::string host(ContactLink::host);
    const std::vector<std::string> pages {
        page("https://", "user@" + host, "/contact"),
        page("https://", host + ":8443", "/contact"),
        page("https://", host, "/contact?x=1"),
        page("https://", host, "/contact#f"),
        page("http://", host, "/contact"),
        page("https://", "contact.invalid", "/contact"),
        host + "/contact",
        "",
    };
    for (const std::string& refused : eachRow(pages)) {
        if (ContactLink::url(refused, ContactLink::Kind::bug, "1.0.0", system27))
            return false;
    }
    // The counterpart: a plain https page on another host is accepted, so the refusals above do
    // not come from a fixed host.
    const std::string plain = "https://example.org/form";
    const auto link = ContactLink::url(plain, ContactLink::Kind::bug, "1.0.0", system27);
    return link && link->absoluteString == plain + "?v=1.0.0&os=27.2&kind=bug";
}

bool plainPage(std::string_view text, std::string_view path)
{
    const auto link = HTTPSPlace::real(text);
    return link && link->host == std::optional<std::string>(ContactLink::host) && !link->query && !link->fragment
        && !link->port && !link->user && link->path == path;
}

// Builds a prepared link for the English page and takes it apart again. The text must come back
// unchanged from the fragment, and the query may hold nothing but the kind.
bool preparedRoundTrip(const std::string& text)
{
    const auto prepared = ContactLink::prepared(ContactLink::Kind::request, false, text);
    if (!prepared)
        return false;
    const auto link = URL::parse(*prepared);
    if (!link || link->host != std::optional<std::string>(ContactLink::host) || link->path != "/en/contact")
        return false;
    const auto items = link->queryItems();
    if (items.size() != 1 || items[0].name != "kind" || items[0].value != std::optional<std::string>("request"))
        return false;
    if (!link->fragment || percentDecoded(*link->fragment) != "text=" + text)
        return false;
    // A "#" inside the text has to appear as %23, so the only literal one is the separator.
    if (std::count(prepared->begin(), prepared->end(), '#') != 1)
        return false;
    if (!link->query || link->query->find("text") != std::string::npos)
        return false;
    // This comparison also fails for a link shorter than the beginning, which keeps the substr
    // below from throwing out of range.
    const std::string beginning = std::string(ContactLink::englishPage) + "?kind=request#text=";
    if (prepared->compare(0, beginning.size(), beginning) != 0)
        return false;
    return !hasUnescapedCharacter(std::string_view(*prepared).substr(beginning.size())) && !hasNonASCII(*prepared);
}

// The texts mix URL separators, percent and plus signs, quotes, a line break, Japanese and closing
// punctuation, all of which must survive the round trip.
bool preparedLinks()
{
    const std::vector<std::string> texts {
        "Open the app switcher with a four-finger swipe up.",
        "a+b & c=d? #1 (50%) 'x' \"y\"",
        "日本語の要望です。\n2 行目",
        "https://example.org/?a=1&b=2",
        "Cmd+Shift+T",
        "(in brackets)",
        "Is it possible?",
        "Yes!",
        "a, b;",
        "ends with a colon:",
        "*",
    };
    for (const std::string& text : eachRow(texts)) {
        if (!preparedRoundTrip(text))
            return false;
    }
    return true;
}

} // namespace

CheckResults run()
{
    CheckList list;
    const std::string host(ContactLink::host);
    const std::string version(QuorlinInfo::version);
    list.add(prefix + "日本語の画面は日本語のページ、ほかは英語のページ（版・macOS の版・種類の順）", languagePages);
    list.add(prefix + "3 つの種類のどれでも、住所は " + host + " の https で、入るのは v・os・kind の 3 つだけ",
        everyKindOnlyThreeItems);
    list.add(prefix + "macOS の版: 3 つ目の数は 0 でなければ付く・負の数は 0 にする", systemTexts);
    list.add(prefix + "版に数字・英字・点・ハイフンのほかがあれば、版は住所に入れない（ほかの項目を足させない）",
        versionFilter);
    list.add(prefix
            + "ページが、ふつうの https "
              "の住所でなければ（利用者・ポート・問い・印つき、http、.invalid）、住所を作らない",
        refusedPages);
    // Ties the filter to the program's own version: if that text stopped passing plainVersion,
    // links would lose their v item while the fixed versions above still passed.
    list.add(prefix + "今の版（" + version + "）は、そのまま住所に入る形",
        [version] { return ContactLink::plainVersion(version) == std::optional<std::string>(version); });
    list.add(prefix + "連絡のページは、問いや印の付かない https の住所で、英語は同じ場所の /en", [] {
        return plainPage(ContactLink::japanesePage, "/contact") && plainPage(ContactLink::englishPage, "/en/contact");
    });
    list.add(prefix
            + "AI が用意する住所: 文は「#」の後ろに入り（ブラウザがサイトに送らない所）、書いたとおりに戻る。文の中の "
              "&・=・#・+ が、ほかの項目や 2 つ目の印にならない",
        preparedLinks);
    return list.take();
}

} // namespace quorlin::ContactLinkCheck
