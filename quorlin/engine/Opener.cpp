/*
 * Checks requests to open an app, a link, a file or a shortcut against the open rules and hands
 * the accepted ones to the launcher. One path only answers whether a request would be refused; the
 * other makes the checks again itself before it launches, so it needs no earlier call and relies
 * on none. An opened result carries a short name for display: the app's name, the link's host or
 * the last part of the file's path. Plain links have a separate entry that takes https alone.
 */
#include "quorlin/engine/Opener.hpp"

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/URL.hpp"
#include "quorlin/platform/BaseFolders.hpp"

namespace quorlin {

Opener::Opener(AppLauncher& launcher, const OpenRules::FileSystem& files, std::string home)
    : launcher_(launcher)
    , files_(files)
    , home_(std::move(home))
{
}

std::string Opener::userHome()
{
    return BaseFolders::home();
}

// Gives a path in every case: "/" when the written text yields no full path, the full path with
// empty facts when the judgement has no path, else the judged path with its facts.
std::pair<std::string, OpenRules::FileFacts> Opener::fileFacts(const std::string& written) const
{
    const std::optional<std::string> full = OpenRules::fullPath(written, home_);
    if (!full)
        return { "/", {} };
    const OpenRules::FileJudgement judgement = OpenRules::judgeFile(written, home_, files_);
    if (judgement.path.empty())
        return { *full, {} };
    return { judgement.path, judgement.facts };
}

// No refusal here is not yet a promise that opening works: the launcher can still fail, a folder
// may have no handler, and open() refuses shortcuts even when their link is well formed.
std::optional<OpenRefusal> Opener::refusal(const OpenRequest& request) const
{
    switch (request.kind) {
    case OpenRequest::Kind::app:
        // The form is tested first, so the launcher is not asked about text that is no bundle ID.
        if (!OpenRules::isBundleID(request.text) || !launcher_.appName(request.text))
            return OpenRefusal::appMissing;
        return std::nullopt;
    case OpenRequest::Kind::link:
        if (!OpenRules::link(request.text))
            return OpenRefusal::linkKind;
        return std::nullopt;
    case OpenRequest::Kind::file:
        return OpenRules::judgeFile(request.text, home_, files_).refusal;
    case OpenRequest::Kind::shortcut:
        if (!OpenRules::shortcutLink(request.text))
            return OpenRefusal::failed;
        return std::nullopt;
    }
    // Reached only if `kind` holds a value outside the cases above.
    return OpenRefusal::failed;
}

OpenResult Opener::open(const OpenRequest& request)
{
    switch (request.kind) {
    case OpenRequest::Kind::app: {
        if (!OpenRules::isBundleID(request.text))
            return OpenResult::refused(OpenRefusal::appMissing);
        const std::optional<std::string> name = launcher_.appName(request.text);
        if (!name)
            return OpenResult::refused(OpenRefusal::appMissing);
        // A program that cannot even be started did not open.
        if (!launcher_.launch(request.text))
            return OpenResult::refused(OpenRefusal::failed);
        return OpenResult::opened(*name);
    }
    case OpenRequest::Kind::link: {
        const std::optional<URL> url = OpenRules::link(request.text);
        if (!url)
            return OpenResult::refused(OpenRefusal::linkKind);
        // The launcher gets the parsed URL's text, not the request's own.
        if (!launcher_.openLink(url->absoluteString))
            return OpenResult::refused(OpenRefusal::failed);
        // A link without a host is shown by its scheme.
        return OpenResult::opened(url->host.value_or(url->scheme.value_or(std::string())));
    }
    case OpenRequest::Kind::file: {
        // What opens is exactly what was judged: the handler the rules saw,
        // on the path with its links already followed, so a link changed in
        // between cannot send the open somewhere else.
        const OpenRules::FileJudgement judgement = OpenRules::judgeFile(request.text, home_, files_);
        if (judgement.refusal)
            return OpenResult::refused(*judgement.refusal);
        // A folder's handler comes from the launcher, a file's from the judged facts. An empty one
        // counts as failed, and nothing is launched.
        const std::string handler = judgement.facts.isDirectory ? launcher_.folderHandler() : judgement.facts.handler;
        if (handler.empty() || !launcher_.launch(handler, judgement.path))
            return OpenResult::refused(OpenRefusal::failed);
        // "/data/notes.txt" has its last slash at 5, so the name starts at 6: "notes.txt".
        const std::size_t slash = judgement.path.rfind('/');
        return OpenResult::opened(slash == std::string::npos ? judgement.path : judgement.path.substr(slash + 1));
    }
    case OpenRequest::Kind::shortcut:
        // No Shortcuts app on this system: the stand-in refuses every run.
        return OpenResult::refused(OpenRefusal::failed);
    }
    return OpenResult::refused(OpenRefusal::failed);
}

bool Opener::openLink(const std::string& link)
{
    const std::optional<URL> url = URL::parse(link);
    // The scheme is compared in lower case, so "HTTPS" passes too. The tests run left to right,
    // and the first two keep the later ones from reading an absent value.
    if (!url || !url->scheme || TextClasses::asciiLowercased(*url->scheme) != "https")
        return false;
    return launcher_.openLink(url->absoluteString);
}

} // namespace quorlin
