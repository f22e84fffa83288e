#!/usr/bin/env bash
# The catalog of every text the program looks up: lupdate over the program's sources reports no
# warning (a tr() whose context it cannot tell, a text it cannot read), and every text with a
# placeholder has a translator comment. Then writes the pseudo-translation the run-time tests load
# (every text in brackets) as OUT/pelmora_en_XA.qm. Exits 77 (skipped) when lupdate or lrelease is
# missing, unless CI=true: there a missing tool is a failure.
#
#   catalog.sh SOURCE_DIR OUT
set -euo pipefail

source_dir=$1
out=$2
here=$(dirname "$0")
qt_tools=/usr/lib/qt6/bin

for tool in lupdate lrelease; do
    if [[ ! -x $qt_tools/$tool ]]; then
        echo "$qt_tools/$tool is missing (see tools/debian-packages.txt)" >&2
        [[ "${CI:-}" == true ]] && exit 1
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-catalog.XXXXXX")
trap 'rm -rf "$work"' EXIT
catalog=$work/pelmora.ts

cd "$source_dir"
"$qt_tools/lupdate" -recursive app window print engine -extensions cpp,h -no-obsolete \
    -ts "$catalog" >"$work/said" 2>&1 || {
    cat "$work/said" >&2
    echo "FAIL: lupdate failed" >&2
    exit 1
}
# lupdate's own progress lines, and nothing else.
if grep -v -E "^(Scanning directory '[^']*'\.\.\.|Updating '[^']*'\.\.\.|    Found [0-9]+ source text\(s\).*)$" \
    "$work/said" >"$work/warnings"; then
    cat "$work/warnings" >&2
    echo "FAIL: lupdate warned" >&2
    exit 1
fi

python3 - "$catalog" <<'PY'
import re
import sys
import xml.etree.ElementTree as ET

uncommented = []
texts = 0
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    for message in context.iter("message"):
        texts += 1
        source = message.findtext("source")
        if re.search(r"%\d", source) and not (message.findtext("extracomment") or "").strip():
            where = message.find("location")
            uncommented.append(f"{where.get('filename')}:{where.get('line')}: "
                               f"{context.findtext('name')}: {source!r}")
if not texts:
    sys.exit("FAIL: the catalog has no text")
if uncommented:
    sys.exit("FAIL: texts with placeholders and no translator comment (//:):\n"
             + "\n".join(uncommented))
PY

mkdir -p "$out"
python3 "$here/pseudo-translate.py" "$catalog" en_XA "$work/pelmora_en_XA.ts"
"$qt_tools/lrelease" -silent "$work/pelmora_en_XA.ts" -qm "$out/pelmora_en_XA.qm"
echo "catalog: $(grep -c '<message' "$catalog") texts, no warning; pseudo-translation in $out"
