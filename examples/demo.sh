#!/usr/bin/env bash
# The clientcore demo: pack the sample assets, download every bundle from the
# packed folder through the download manager, run a red-dot script, then a
# developer-console script.
# Usage: examples/demo.sh PATH/TO/clientcore
set -euo pipefail
program=${1:?usage: demo.sh PATH/TO/clientcore}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/clientcore-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== pack $here/assets"
"$program" pack "$here/assets" --out "$work/out" --platform Standalones

echo
echo "== fetch from $work/out/Standalones"
bundles=$(sed -n 's/.*"name": *"\([^"]*\)".*/\1/p' "$here/assets/bundles.json")
# shellcheck disable=SC2086
"$program" fetch --root "$work/out/Standalones" --cache "$work/cache" --timeout 60 $bundles

echo
echo "== reddot $here/reddot.txt"
grep -v '^#' "$here/reddot.txt" | sed 's/^/    > /'
echo "  output:"
"$program" reddot --script "$here/reddot.txt"

echo
echo "== console $here/console.txt"
grep -v '^#' "$here/console.txt" | sed 's/^/    > /'
echo "  output (errors on stderr):"
status=0
"$program" console --script "$here/console.txt" || status=$?
# The script's last line fails on purpose: the console reports it, goes on,
# and exits 1 because a line failed.
if [ "$status" -ne 1 ]; then
  echo "console script: expected exit code 1 (one failing line), got $status" >&2
  exit 1
fi
echo "  exit code 1: one line failed, as the script intends"
