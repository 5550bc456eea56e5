#!/usr/bin/env bash
# Release build -> cpack -> check the .deb's files, dependencies and desktop metadata.
# With CI set (a throwaway machine) the package is also installed and its programs run.
set -euo pipefail
src=${PIANO_SOURCE_DIR:?}
out=${PIANO_PACKAGE_DIR:?}
# The sanitizer settings of the test run do not belong in a release build.
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPIANO_BUILD_TESTS=OFF -DPIANO_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" -j2 >/dev/null
rm -f "$out"/piano_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/piano_*.deb)
echo "package: $deb"

fail=0
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/piano ./usr/bin/piano-tones ./usr/bin/device-emulator \
         ./usr/share/applications/org.example.Piano.desktop \
         ./usr/share/metainfo/org.example.Piano.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.example.Piano.svg; do
  if ! grep -qx "$f" <<<"$contents"; then echo "missing from package: $f"; fail=1; fi
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6svg6 libpulse0 libmpg123 qt6-qpa-plugins; do
  if ! grep -q "$d" <<<"$depends"; then echo "missing dependency: $d"; fail=1; fi
done

x=$(mktemp -d); trap 'rm -rf "$x"' EXIT
dpkg-deb -x "$deb" "$x"
desktop-file-validate "$x/usr/share/applications/org.example.Piano.desktop" || fail=1
appstreamcli validate --no-net "$x/usr/share/metainfo/org.example.Piano.metainfo.xml" || fail=1

if [ -n "${CI:-}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
  QT_QPA_PLATFORM=offscreen /usr/bin/piano --version || fail=1
  /usr/bin/piano-tones --help >/dev/null || fail=1
fi
exit $fail
