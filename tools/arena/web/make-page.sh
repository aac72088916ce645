#!/bin/sh
# Builds the arena's page into the folder $1 as part of make: installs its npm packages from the
# lock file when they are missing or older than it, then bundles. A failure is only a warning, so
# that the engine and the tools build without the page (qbarena's page then says how to build it).
cd "$(dirname "$0")" || exit 0
warn() { echo "warning: the arena page was not built ($1); qbarena -web serves a note instead; try make arena-web" >&2; }
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null || { warn "npm ci failed"; exit 0; }
fi
node build.mjs "$1" >/dev/null || warn "its bundling failed"
exit 0
