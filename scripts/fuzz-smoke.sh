#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a short while (FUZZ_SECONDS, 30
# by default), as many at once as there are cores (JOBS), each on its seed
# corpus: the text seeds of fuzz/corpus/<target>/ (a file ending in ".hex"
# holds binary bytes as hex text) and, for some targets, files the content
# build made. Prints one line per target with its executions; fails, with
# the end of the target's log, when any target finds a crash, a leak or a
# time-out (fuzz/lsan-suppressions.txt names the one library leak let
# through). Inputs that made a target fail are kept in <build>/fuzz-artifacts/.
#
#   scripts/fuzz-smoke.sh [build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-$(nproc)}
work="$build/fuzz-smoke"
rm -rf "$work"
mkdir -p "$work" "$build/fuzz-artifacts"

# Bytes of a hex text file (two digits a byte, white space ignored).
from_hex() {
  local hex
  hex=$(tr -d ' \n\r\t' <"$1")
  local i
  for ((i = 0; i < ${#hex}; i += 2)); do printf "\\x${hex:i:2}"; done
}

# The seeds of one target, in $work/<target>/corpus.
seed() {
  local target=$1 dir="$work/$1/corpus" f
  mkdir -p "$dir"
  if [[ -d fuzz/corpus/$target ]]; then
    for f in fuzz/corpus/"$target"/*; do
      [[ -f $f ]] || continue
      case $f in
        *.hex) from_hex "$f" >"$dir/$(basename "${f%.hex}")" ;;
        *) cp "$f" "$dir/" ;;
      esac
    done
  fi
  local out="$build/content_out"
  case $target in
    font_file) [[ -f $out/fonts/GameFont.ttf ]] && cp "$out/fonts/GameFont.ttf" "$dir/" ;;
    figure_data) [[ -f $out/HeroFigure.json ]] && cp "$out/HeroFigure.json" "$dir/" ;;
    # The hero's figure with one skin of its 26, on one line: every bone, slot
    # and animation in a fifth of the bytes, as the asset target parses each
    # input twice and its time goes with the size.
    figure_asset) [[ -f $out/HeroFigure.json ]] && python3 -c '
import json, sys
figure = json.load(open(sys.argv[1]))
figure["skins"] = figure["skins"][:1]
json.dump(figure, open(sys.argv[2], "w"), separators=(",", ":"))
' "$out/HeroFigure.json" "$dir/HeroFigureOneSkin.json" ;;
    sprite_atlas) for f in "$out"/*.atlas.json; do [[ -f $f ]] && cp "$f" "$dir/"; done ;;
    scene_file) [[ -f $build/scenes/GameScene.json ]] && cp "$build/scenes/GameScene.json" "$dir/" ;;
  esac
  return 0
}

run_one() {
  local target=$1
  local program="$build/fuzz/fuzz_$target" log="$work/$target/log"
  # -max_len keeps large seeds (a font, the whole figure) whole; the figure
  # asset's is held near its one-skin seed, since its time goes with the size.
  local max_len=262144 leaks=1
  [[ $target == figure_asset ]] && max_len=16384
  # FreeType leaks on many damaged fonts (let through by the suppressions);
  # checking after each input would then scan the whole heap every time, for
  # nothing: a leak of ours is still found when the run ends.
  [[ $target == font_file ]] && leaks=0
  if LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len="$max_len" -detect_leaks="$leaks" \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" "$work/$target/corpus" >"$log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    printf '%-26s ok   %12s inputs in %ss\n' "$target" "${runs:-?}" "$seconds"
  else
    printf '%-26s FAIL (see %s)\n' "$target" "$log"
    tail -n 40 "$log"
    return 1
  fi
}
export -f run_one
export build work seconds

targets=()
for program in "$build"/fuzz/fuzz_*; do
  [[ -x $program ]] || continue
  target=${program##*/fuzz_}
  seed "$target"
  targets+=("$target")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz-smoke: no fuzz targets in $build/fuzz (run make fuzz first)" >&2
  exit 1
fi
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
