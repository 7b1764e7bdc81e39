#!/usr/bin/env bash
# Installs the game and the SDK into a temporary prefix and uses them as a
# player and another team would: the installed game runs headless from an
# unrelated folder and writes a frame; the Debian package is built and holds
# what a desktop needs; the consumer example builds against the installed SDK
# package, registers an action of its own with the engine and, when it is
# pressed, shows an interstitial through the stand-in ad network.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component game >/dev/null
cmake --install "$build" --prefix "$prefix" --component sdk >/dev/null

# The installed game, moved elsewhere and started from yet another folder,
# finds its data beside itself.
mv "$prefix" "$work/moved"
prefix=$work/moved
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
"$prefix/games/vrakel" --version | grep -qx "vrakel [0-9]*\.[0-9]*\.[0-9]*" || fail "--version"
XDG_CACHE_HOME=$work/cache "$prefix/games/vrakel" --headless --scene Menu --frames 3 --data-dir "$work/data" \
  --log "$work/game.log" --screenshot "$work/menu.png" --screenshot-frame 2 --width 320 --height 180 >/dev/null 2>&1
head -n 1 "$work/game.log" | grep -q $'^info\tVrakel [0-9.]*\.$' || fail "the log's first line names the version"
grep -q $'^error\t' "$work/game.log" && fail "the installed game logged errors: $(grep $'^error\t' "$work/game.log")"
[[ -s $work/menu.png ]] || grep -q "No off-screen frames" "$work/game.log" || fail "no screenshot"

share=$prefix/share
for file in applications/studio.zorva.Vrakel.desktop metainfo/studio.zorva.Vrakel.metainfo.xml \
            icons/hicolor/scalable/apps/studio.zorva.Vrakel.svg icons/hicolor/48x48/apps/studio.zorva.Vrakel.png \
            icons/hicolor/256x256/apps/studio.zorva.Vrakel.png man/man6/vrakel.6.gz vrakel/scenes/Game.json \
            doc/vrakel/copyright; do
  [[ -s $share/$file ]] || fail "not installed: share/$file"
done
desktop-file-validate "$share/applications/studio.zorva.Vrakel.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$share/metainfo/studio.zorva.Vrakel.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "metainfo does not validate"; }
zcat "$share/man/man6/vrakel.6.gz" | grep -q 'autoplay' || fail "the manual page lists the options"

# The Debian package: a name with the version, the game's files at /usr and
# its library dependencies worked out by dpkg-shlibdeps.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; fail "cpack"; }
deb=$(ls "$work"/deb/vrakel_*_amd64.deb) || fail "no vrakel_<version>_amd64.deb"
dpkg-deb -c "$deb" >"$work/contents.txt"
for path in ./usr/games/vrakel ./usr/share/vrakel/scenes/Game.json ./usr/share/applications/studio.zorva.Vrakel.desktop \
            ./usr/share/metainfo/studio.zorva.Vrakel.metainfo.xml ./usr/share/icons/hicolor/128x128/apps/studio.zorva.Vrakel.png \
            ./usr/share/man/man6/vrakel.6.gz; do
  grep -q " $path\$" "$work/contents.txt" || fail "the package lacks $path"
done
grep -q '/include/\|\.a$' "$work/contents.txt" && fail "the game's package carries the SDK's files"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libglfw3 libopenal1 libcurl4 libbullet; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# Another team's game on the installed SDK.
consumer=$work/consumer
cmake -S "$source/docs/examples/consumer" -B "$consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >"$work/consumer.txt" 2>&1 || { cat "$work/consumer.txt"; fail "configuring the consumer"; }
cmake --build "$consumer" >>"$work/consumer.txt" 2>&1 || { cat "$work/consumer.txt"; fail "building the consumer"; }
XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data "$consumer/consumer" || fail "the consumer's interstitial"
echo "installed, packaged and consumed"
