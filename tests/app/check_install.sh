#!/usr/bin/env bash
# Installs the built tree into a scratch prefix and checks it as a desktop would see it:
# the files in their places, the desktop entry and AppStream metainfo valid, icons of the
# right sizes, man pages that read, and an installed viewer that writes its settings and
# temp folder into the user's XDG folders, not beside the program.
set -euo pipefail
build="$1"
version="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/usr"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/rovana-viewer bin/rovana \
         share/applications/rovana-viewer.desktop \
         share/metainfo/io.github.rovana.RovanaViewer.metainfo.xml \
         share/icons/hicolor/scalable/apps/rovana-viewer.svg \
         share/man/man1/rovana.1.gz share/man/man1/rovana-viewer.1.gz; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for size in 48 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/rovana-viewer.png"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}px"
done

desktop-file-validate "$prefix/share/applications/rovana-viewer.desktop" || fail "desktop entry"
grep -q '^Exec=rovana-viewer %F$' "$prefix/share/applications/rovana-viewer.desktop" \
  || fail "the desktop entry does not pass its files (%F)"
grep -q '^Icon=rovana-viewer$' "$prefix/share/applications/rovana-viewer.desktop" \
  || fail "the desktop entry does not name the program's icon"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.rovana.RovanaViewer.metainfo.xml" \
  || fail "metainfo"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/io.github.rovana.RovanaViewer.metainfo.xml" \
  || fail "metainfo names no release $version"

for page in rovana rovana-viewer; do
  man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "$page $version" \
    || fail "man page of $page lacks its version"
done
[ "$("$prefix/bin/rovana" --version)" = "rovana $version" ] || fail "installed rovana --version"

# The installed viewer, started once on a virtual screen, keeps its files in XDG folders.
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset ROVANA_PROGRAM_DIR
export ROVANA_CARD_ROOTS="$scratch/no-card"
"$prefix/bin/rovana-viewer" & viewer=$!
for _ in $(seq 1 100); do
  [ -f "$XDG_CONFIG_HOME/rovana-viewer/env/conf.ini" ] && break
  sleep 0.2
done
kill "$viewer" 2>/dev/null || true
wait "$viewer" 2>/dev/null || true
[ -f "$XDG_CONFIG_HOME/rovana-viewer/env/conf.ini" ] || fail "no settings in XDG_CONFIG_HOME"
[ -d "$XDG_CACHE_HOME/rovana-viewer/temp" ] || fail "no temp folder in XDG_CACHE_HOME"
[ ! -e "$prefix/bin/temp" ] && [ ! -e "$prefix/bin/env" ] || fail "files written beside the program"
echo "installed tree checked"
