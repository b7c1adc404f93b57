#!/usr/bin/env bash
# Times detection on a 1 GB file that holds no database header at all (plain text full of
# blanks, the search's worst case), read from the page cache.
set -euo pipefail
source "$(dirname "$0")/common.sh"
f=$work/noheader-1gb.txt
if [ ! -f "$f" ]; then
  python3 -c "import sys; line = b'this is no database, only words and blanks and more words\\n'; sys.stdout.buffer.write(line * (2**30 // len(line)))" > "$f"
fi
cat "$f" >/dev/null
timed "detection over 1 GB without a header" "$lazulite" scan --quiet "$f"
