#!/usr/bin/env bash
# Builds everything and starts Lumivex, the CCD program.
#   bash scripts/run-lumivex.sh          the detector through Lumivex/Drivers.ini
#   bash scripts/run-lumivex.sh --sim    the simulated detector (libccdsim.so)
# With --sim the bench starts calibrated for the simulated detector behind the
# simulated monochromator: keys the files lack are added, keys they hold
# (a Moravel session's grating and wavelength, a calibration of your own) stay.
# Set LUMIVEX_NO_BUILD=1 to start what is built already.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
[ "${LUMIVEX_NO_BUILD:-}" = 1 ] || bash "$root/scripts/build.sh"
bin="$build/bin"
folder="$bin/Lumivex"

# Adds KEY=VALUE lines to a section of an INI file for the keys it lacks (in
# that section); the section is made when missing. Line ends stay CR LF.
ini_fill() {
  local file="$1" section="$2"
  shift 2
  [ -f "$file" ] || : >"$file"
  local tmp
  tmp="$(mktemp "$file.XXXXXX")"
  awk -v section="$section" -v pairs="$(printf '%s\n' "$@")" '
    function flush(   i) {
      for (i = 1; i <= n; i++)
        if (!(keys[i] in seen)) printf "%s=%s\r\n", keys[i], vals[i]
      done = 1
    }
    BEGIN {
      n = split(pairs, lines, "\n")
      for (i = 1; i <= n; i++) {
        eq = index(lines[i], "=")
        keys[i] = substr(lines[i], 1, eq - 1)
        vals[i] = substr(lines[i], eq + 1)
      }
    }
    {
      line = $0
      sub(/\r$/, "", line)
      if (line ~ /^[ \t]*\[/) {
        if (inside && !done) flush()
        name = line
        sub(/^[ \t]*\[/, "", name)
        sub(/\][ \t]*$/, "", name)
        inside = (tolower(name) == tolower(section))
      } else if (inside && index(line, "=") > 0) {
        key = substr(line, 1, index(line, "=") - 1)
        gsub(/^[ \t]+|[ \t]+$/, "", key)
        for (i = 1; i <= n; i++)
          if (tolower(keys[i]) == tolower(key)) seen[keys[i]] = 1
      }
      printf "%s\r\n", line
    }
    END {
      if (inside && !done) flush()
      if (!done) {
        printf "[%s]\r\n", section
        flush()
      }
    }' "$file" >"$tmp"
  mv "$tmp" "$file"
}

if [ "${1:-}" = "--sim" ]; then
  # The driver: the simulated detector, whatever library was named before.
  drivers="$folder/Drivers.ini"
  if [ -f "$drivers" ] && grep -qi '^[[:space:]]*Library[[:space:]]*=' "$drivers"; then
    sed -i "s|^[[:space:]]*[Ll]ibrary[[:space:]]*=.*|Library=$bin/libccdsim.so\r|" "$drivers"
  else
    ini_fill "$drivers" D2XX "Library=$bin/libccdsim.so"
  fi
  # The simulated monochromator's gratings (1200, 600 and 300 lines/mm) set to
  # 500 nm on grating 1, as Moravel writes them once it has connected.
  ini_fill "$bin/System.ini" "Spectrometer operating" \
    CurrentGrating=1 Currentwavelength=500 \
    Emendation1=1666.667 Emendation2=3333.333 Emendation3=6666.667 \
    ReticleCounts1=1200 ReticleCounts2=600 ReticleCounts3=300 \
    BlazeWaveLengh1=500 BlazeWaveLengh2=1000 BlazeWaveLengh3=2000
  # The simulated detector's calibration: the set wavelength falls on its
  # strong line (record index 1823), 37500 pixels of focal distance for every
  # grating (about 155 nm across the detector on grating 1 at 500 nm), and no
  # correction.
  # One settings file whatever the case of its name, as Lumivex takes it.
  par="$folder/SystemPar.ini"
  if [ ! -f "$par" ]; then
    found="$(find "$folder" -maxdepth 1 -type f -iname 'systempar.ini' | head -n 1)"
    [ -z "$found" ] || par="$found"
  fi
  ini_fill "$par" "CCD data" \
    Baseline1=37500 Baseline2=37500 Baseline3=37500 \
    CenterPixel1=1823 CenterPixel2=1823 CenterPixel3=1823 \
    BiasCoefficient1.1=0 BiasCoefficient1.2=0 BiasCoefficient2.1=0 \
    BiasCoefficient2.2=0 BiasCoefficient3.1=0 BiasCoefficient3.2=0 \
    ReversedSwitch=1
  # Frames at the pace a detector sends them, not as fast as the machine can.
  export CCDSIM="${CCDSIM:-pace=real}"
fi
exec "$folder/Lumivex"
