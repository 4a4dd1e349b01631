#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: the fuzz targets briefly on
# their seed corpora, the install into a prefix, the Debian package (lintian, file list, scratch
# root), then the unit, form and end-to-end tests. Ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz
ctest --preset fuzz

cmake --preset dev > /dev/null
cmake --build --preset dev
scripts/check-install.sh build/dev
scripts/build-package.sh build/package
# Here the installer has brought everything the checks need (Wine and MinGW for the GDI oracle,
# the address sanitizer for the heap's peak): a check that cannot run fails instead of skipping.
PIGMENTO_REQUIRE_ALL_CHECKS=1 ctest --preset dev -j2
