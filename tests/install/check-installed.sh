#!/bin/sh
# The installed layout works, not only the build folder: installs the build
# into a folder of its own (DESTDIR) under /usr and runs the installed program
# from there; checks the desktop entry, the AppStream file and the manual page
# with Debian's own tools.
#   check-installed.sh BUILD_DIR X11_TESTS APP_ID VERSION
set -eu
build=$1 x11tests=$2 id=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorlin-installed-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr --strip >/dev/null
usr="$root/usr"
for file in bin/quorlin libexec/quorlin/quorlin-app share/quorlin/en.lproj/Localizable.strings \
        "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" share/man/man1/quorlin.1.gz \
        "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/symbolic/apps/$id-symbolic.svg" \
        "share/icons/hicolor/48x48/apps/$id.png" share/doc/quorlin/copyright share/doc/quorlin/changelog.gz \
        lib/udev/rules.d/70-quorlin.rules lib/modules-load.d/quorlin-uinput.conf; do
    [ -f "$usr/$file" ] || fail "not installed: /usr/$file"
done
# The texts, the KWin script and the two forms of the GNOME Shell extension
# are installed, nothing else of the source's resources folder.
uuid=$(sed -n 's/.* extensionUUID = "\([^"]*\)".*/\1/p' "$here/../../quorlin/platform/linux/ShellReportWorkspace.hpp")
[ -n "$uuid" ] || fail "ShellReportWorkspace.hpp names no extension uuid"
shipped="kwin/quorlin-front-app.js"
for form in 43-44 45-48; do
    shipped="$shipped gnome-shell/$form/$uuid/extension.js gnome-shell/$form/$uuid/metadata.json"
done
for file in $shipped; do
    [ -s "$usr/share/quorlin/$file" ] || fail "not installed: /usr/share/quorlin/$file"
done
extra=$(cd "$usr/share/quorlin" && find . -path './*.lproj' -prune -o -type f -print | sed 's|^\./||' | sort)
[ "$extra" = "$(printf '%s\n' $shipped | sort)" ] \
    || fail "share/quorlin holds more or less than the texts, the script and the extension: $extra"
[ -z "$(find "$usr/share/quorlin" -mindepth 1 -maxdepth 1 ! -name '*.lproj' ! -name kwin ! -name gnome-shell)" ] \
    || fail "share/quorlin holds more than the texts, the script and the extension: $(ls "$usr/share/quorlin")"
# No path of the build machine is compiled in or written.
# The sanitizers' reports name the generated sources they were compiled from
# (GCC keeps those names whatever the prefix maps say); a name of anything
# else (a folder, a text table, a program) would be a place looked up.
named=$(grep -rhaoF "$build" "$root" >/dev/null 2>&1 && grep -rhaoE "$build[^[:space:][:cntrl:]]*" "$root" \
    | grep -vE '\.(c|cpp|h|hpp|hxx)$' || true)
[ -z "$named" ] || fail "the build folder is named in the installed files: $(echo "$named" | head -3)"

# The programs, from their installed places, with the build folder out of reach.
home="$root/home"
mkdir -p "$home"
run() { env -u QUORLIN_SELFTEST_RECORDINGS_ONLY HOME="$home" XDG_CONFIG_HOME="$home/config" "$usr/bin/quorlin" "$@"; }
[ "$(run --version)" = "Quorlin $version" ] || fail "--version printed: $(run --version)"
printf '{"version": 2, "language": "de"}\n' > "$root/settings.json"
run --check-settings "$root/settings.json" >"$root/check.out" || fail "--check-settings: $(cat "$root/check.out")"
printf '{"version": 2, "gestures": 1}\n' > "$root/notes.json"
status=0
run --check-settings "$root/notes.json" >"$root/check.out" || status=$?
[ "$status" -eq 1 ] || fail "--check-settings of a file with notes: exit $status: $(cat "$root/check.out")"
QT_QPA_PLATFORM=offscreen run --selftest >"$root/selftest.out" 2>"$root/selftest.err" \
    || fail "--selftest: $(tail -n 5 "$root/selftest.out") $(cat "$root/selftest.err")"
grep -q '^passed: ' "$root/selftest.out" || fail "--selftest printed no summary"
# The installed program finds the script and the extension where they were
# installed: its self-check installs each form for the versions it is made
# for into a scratch folder.
grep -q '^OK  .*KWin のスクリプト' "$root/selftest.out" \
    || fail "--selftest did not check the KWin script and the extension: $(grep 'KWin' "$root/selftest.out")"
# The first start under a real X server, from the installed command.
QUORLIN_INSTALLED_PROGRAM="$usr/bin/quorlin" "$here/../x11/with-xvfb" "$x11tests" \
    --gtest_filter='ShellProgram.FirstStartShowsTheGuideAndASecondStartOpensTheSettingsWindow' >"$root/x11.out" 2>&1 \
    || fail "the first start under Xvfb: $(cat "$root/x11.out")"

# The desktop entry: valid, started as `quorlin`, its windows' class the id.
entry="$usr/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=quorlin' "$entry" || fail "the desktop entry's Exec is not quorlin"
grep -qx "StartupWMClass=$id" "$entry" || fail "the desktop entry's StartupWMClass is not $id"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's Icon is not $id"
for code in de es fr ja ko zh_CN zh_TW; do
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$code\]=" "$entry" || fail "the desktop entry has no $key[$code]"
    done
done
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$root/appstream.out" 2>&1 \
    || fail "appstreamcli validate: $(cat "$root/appstream.out")"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" \
    || fail "the AppStream file has no release $version"
gzip -dc "$usr/share/doc/quorlin/changelog.gz" | head -n 1 | grep -qF "quorlin ($version)" \
    || fail "the changelog's newest entry is not $version"

# The manual page renders without a warning, as lintian and groff -wall read it.
gzip -dc "$usr/share/man/man1/quorlin.1.gz" >"$root/quorlin.1"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/quorlin.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man: $warnings"
warnings=$(groff -man -Tutf8 -wall -z "$root/quorlin.1" 2>&1)
[ -z "$warnings" ] || fail "groff -wall: $warnings"
echo "installed layout: fine"
