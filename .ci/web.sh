#!/usr/bin/env bash
# CI: the web page. The WASI build (cmake/toolchains/wasi.cmake) makes the
# page and its package quirven-<version>-web.zip, which is unpacked and checked
# for its files; the native program of the same commit is built beside it.
# Node's test runner then runs web/tests: the .wasm through the page's WASI
# host against the native program (host.test.js: the samples, doubles of
# every kind, longs, -sl 1, 3 and 7, an empty input, trailing fragments,
# refused settings), the pieces of the page's workers (worker.test.js), and
# the unpacked page in Debian's headless Chromium, opened from file://
# without a network (page.test.js: both samples and a generated input of each
# kind, the console and the downloaded table byte for byte). The screenshot
# of the page after a conversion stays in build-web/page.png.
#   bash .ci/web.sh
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake make g++ clang-14 lld-14 wasi-libc libc++-dev-wasm32 \
    libclang-rt-dev-wasm32 chromium unzip
# Node.js 18 or later with npm; Debian's own where none is there.
command -v node >/dev/null || install_packages nodejs
command -v npm >/dev/null || install_packages npm

echo "== build"
cmake -S . -B build-web-native -DQUIRVEN_TESTS=OFF -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-web-native -j --target quirven >/dev/null
cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasi.cmake -DQUIRVEN_WERROR=ON \
    >/dev/null
cmake --build build-web -j >/dev/null
(cd build-web && cpack -G ZIP >/dev/null)
version=$(project_version build-web)
zip=build-web/quirven-$version-web.zip
echo "quirven.wasm: $(stat -c %s build-web/quirven.wasm) bytes, $zip: $(stat -c %s "$zip") bytes"

echo "== package"
unzip -q "$zip" -d "$scratch"
page=$scratch/quirven-$version-web
expected="CHANGES.TXT LICENSE.TXT examples/counts.txt examples/counts.zeb examples/measurement.txt
examples/measurement.zeb index.html page.js quirven_wasm.js uPlot-LICENSE.txt uPlot.iife.min.js
uPlot.min.css wasi_host.js worker.js"
found=$(cd "$page" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | paste -sd ' ')
[ "$found" = "$(printf '%s' "$expected" | tr '\n' ' ')" ] || fail "the package holds: $found"

echo "== tests"
# playwright-core drives the browser; the page needs only uPlot.
(cd build-web/web/npm && npm ci --no-audit --no-fund --loglevel=error)
QUIRVEN_NATIVE=$PWD/build-web-native/quirven QUIRVEN_WASM=$PWD/build-web/quirven.wasm \
QUIRVEN_PAGE=$page QUIRVEN_NODE_MODULES=$PWD/build-web/web/npm/node_modules \
QUIRVEN_SCREENSHOT=$PWD/build-web/page.png \
    node --test web/tests/
