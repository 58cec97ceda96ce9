// The documentation-manifest check group: the manifest builds from the
// Japanese and English tables without disturbing the interface language, its
// checker finds planted faults and none in the real manifest, its texts come
// from the right language's table, and building and JSON are repeatable and
// read back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/app/DocsManifest.hpp"

namespace quorlin::DocsManifestCheck {

// The (key, text) pairs a language folder holds itself, in key order; empty
// without a folder.
std::vector<std::pair<TextKey, std::string>> bundleTexts(
    const std::vector<TextKey>& keys, const std::optional<LanguageBundle>& bundle);

// Every tip has a Japanese or English text, and none says the same in both.
bool isTranslated(const std::map<std::string, DocsManifest::PerLanguage>& tips);

CheckResults run();

} // namespace quorlin::DocsManifestCheck
