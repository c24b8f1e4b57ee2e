#!/usr/bin/env bash
# Installs the tests' packages from npm, at the exact versions of tests/node/package-lock.json,
# into build/node-tools/ (or the folder given): the web page's test tools, Lighthouse and
# puppeteer-core, which drives Debian's firefox-esr; and text-encoding, whose index files
# charset/index_tables.h is made from (docs/charset.md). Install scripts are not run, so nothing
# downloads a browser or a driver; the tests use Debian's chromium and firefox-esr. A folder that
# already holds that lock pays nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-build/node-tools}
mkdir -p "$target"
if cmp -s tests/node/package-lock.json "$target/node_modules/.package-lock.source.json"; then
    exit 0
fi
cp tests/node/package.json tests/node/package-lock.json "$target/"
(cd "$target" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cp tests/node/package-lock.json "$target/node_modules/.package-lock.source.json"
