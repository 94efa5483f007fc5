#!/usr/bin/env bash
# Points COM1 of a Ports.ini at the simulated monochromator, keeping every
# other entry and section of the file as it is (an earlier session may have
# mapped COM1 to a pseudo-terminal that no longer answers).
#   bash scripts/sim-ports.sh build/bin/Ports.ini
set -euo pipefail
file="$1"
entry='COM1=sim:monochromator'
if [ ! -f "$file" ]; then
  printf '[Ports]\r\n%s\r\n' "$entry" > "$file"
  exit 0
fi
tmp="$(mktemp "$file.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
# Section and key names are compared without case and blanks, as the
# program reads them.
awk -v entry="$entry" '
  function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
  {
    line = $0
    sub(/\r$/, "", line)
    t = trim(line)
    if (t ~ /^\[/) {
      if (inPorts && !done) { print entry "\r"; done = 1 }
      name = t
      sub(/^\[/, "", name)
      sub(/\].*$/, "", name)
      inPorts = tolower(trim(name)) == "ports" && !done
      if (inPorts) seen = 1
      print line "\r"
      next
    }
    if (inPorts && index(t, "=") > 0) {
      key = trim(substr(t, 1, index(t, "=") - 1))
      if (tolower(key) == "com1") {
        if (!done) { print entry "\r"; done = 1 }
        next
      }
    }
    print line "\r"
  }
  END {
    if (done) exit
    if (!seen) print "[Ports]\r"
    print entry "\r"
  }
' "$file" > "$tmp"
chmod --reference="$file" "$tmp"
mv "$tmp" "$file"
trap - EXIT
