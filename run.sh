#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts Varlix (optionally with a document).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh" "$top/build"
if [ -x "$top/build/varlix" ]; then
    exec "$top/build/varlix" "$@"
fi
echo "Varlix is built; there is no program to start yet."
