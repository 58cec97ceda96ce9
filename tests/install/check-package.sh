#!/bin/sh
# The Debian package of a build passes lintian with no error or warning; its
# notes are printed. The package's control file and maintainer scripts are checked
# here too, since lintian says nothing about what they do.
#   check-package.sh BUILD_DIR [cpack options...]
set -eu
build=$1
shift
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$build"/package/quorlin_*.deb
(cd "$build" && cpack "$@" >/dev/null) || fail "cpack"
deb=$(ls "$build"/package/quorlin_*.deb)
control=$(dpkg-deb --field "$deb")
echo "$control"
# The libraries the programs link, found by dpkg-shlibdeps.
for library in libc6 libqt6widgets6 libevdev2 libudev1 libxkbcommon0; do
    echo "$control" | grep '^Depends:' | grep -q "$library" || fail "Depends names no $library"
done
# Native windows under Wayland, and the tray on GNOME, are one install away.
echo "$control" | grep '^Recommends:' | grep -qw qt6-wayland || fail "Recommends names no qt6-wayland"
echo "$control" | grep '^Suggests:' | grep -qw gnome-shell-extension-appindicator \
    || fail "Suggests names no gnome-shell-extension-appindicator"
# The copyright file is machine-readable and names the licence.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quorlin/copyright)
echo "$copyright" | head -n 1 | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
echo "$copyright" | grep -qx 'License: GPL-3+' || fail "the copyright file names no GPL-3+"
here=$(dirname "$0")
named=$(echo "$copyright" | "$here/check-copyright.sh" /dev/stdin) || fail "the copyright file: $named"
# The same check finds a licence named without its paragraph.
planted=$(printf '%s\n\nFiles: vendored/*\nCopyright: 2026 Someone\nLicense: GPL-3+ or Expat\n' "$copyright")
if echo "$planted" | "$here/check-copyright.sh" /dev/stdin >/dev/null; then
    fail "the copyright check passes a Files paragraph whose Expat has no License paragraph"
fi
# Nothing but the maintainer scripts and the files' list in the control part.
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -vx '\./' | sort | tr '\n' ' ')" = "./control ./md5sums ./postinst ./postrm " ] \
    || fail "control part: $(dpkg-deb --ctrl-tarfile "$deb" | tar -t | tr '\n' ' ')"
# Every file lies under /usr.
outside=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
# The desktops' reporters of the front application come along with the texts.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in kwin/quorlin-front-app.js gnome-shell/43-44/front-app@quorlin.example.com/extension.js \
        gnome-shell/45-48/front-app@quorlin.example.com/extension.js; do
    echo "$contents" | grep -qx "\./usr/share/quorlin/$file" || fail "the package lacks /usr/share/quorlin/$file"
done

# Errors and warnings fail; notes are listed for the reader.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb"
echo "lintian: no errors or warnings"
