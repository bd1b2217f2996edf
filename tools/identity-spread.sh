#!/usr/bin/env bash
# Writes a spread of fonts with two builds of tarvik-cli and compares them byte for byte:
# every face kind, style, hinting mode, encoding and thread count the program has. For a
# change that must not change any font.
#   tools/identity-spread.sh OLD/tarvik-cli NEW/tarvik-cli [WORKDIR]
set -euo pipefail
old=$1 new=$2
work=${3:-$(mktemp -d)}
runs=(
  "-f NanumGothic --hangul -s 9-12"
  "-f NanumGothic --hangul --encoding 1 -p 11-12 -j 1"
  "-f NanumGothic --no-latin --unicode -s 12 -j 2"
  "-f NanumGothicCoding --hangul --unicode -s 9-16"
  "-f NanumGothicCoding -b --hangul --unicode -s 12"
  "-f NanumMyeongjo --hangul -p 33"
  "-s 9-19"
  "--control-codes -s 8-10 --hangul"
  "-f 굴림 -i --hangul -s 12"
  "-f 굴림 -b -i --unicode -s 13"
  "-f DejaVu Sans -s 9-14 --hinting auto"
  "-f DejaVu Sans -i -s 10-12 --hinting none"
  "-f DejaVu Serif -s 24 --unicode -j 1"
  "-f DejaVu Sans Mono --unicode -s 11-12"
  "-f Baekmuk Batang -b --hangul -p 40"
  "-f NanumGothic --hangul --hinting auto -s 16 -j 3"
  "-f NanumGothic --hangul --hinting none -s 10"
  "-f NanumGothic --hangul -s 8-72"
  "-f NanumGothic --no-latin --unicode -p 11-16"
  "-f /usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf -s 9-14"
  "-f NanumGothicCoding -i --unicode --hinting auto -s 10-11"
  "-f NanumGothicCoding --no-latin --unicode --ambiguous wide -s 9-12 -j 1"
  "-f NanumGothicCoding --no-latin --unicode --ambiguous wide -b -s 12 -j 3"
  "-f NanumGothic --no-latin --unicode --latin-face DejaVu Sans Mono -s 10-12 -j 2"
  "-f NanumGothic --no-latin --unicode --latin-face DejaVu Sans Mono --ambiguous wide -p 16"
  "-f NanumGothic --no-latin --unicode --chars ascii -s 12 -j 1"
  "-f NanumGothic --no-latin --unicode --chars jamo -s 12-13"
  "-f NanumGothicCoding --no-latin --unicode --chars jamo -s 12 -j 3"
)
fonts=0 differ=0
for i in "${!runs[@]}"; do
  # shellcheck disable=SC2206
  IFS=' ' read -r -a args <<<"${runs[$i]}"
  # "-f DejaVu Sans" and the like: a face (-f, --latin-face) is every word up to the next
  # option.
  face=() latin=() rest=() inface=0
  for a in "${args[@]}"; do
    if [ "$a" = -f ]; then inface=1; continue; fi
    if [ "$a" = --latin-face ]; then inface=2; continue; fi
    if [ $inface = 1 ] && [[ $a != -* ]]; then face+=("$a"); continue; fi
    if [ $inface = 2 ] && [[ $a != -* ]]; then latin+=("$a"); continue; fi
    inface=0; rest+=("$a")
  done
  fa=(); [ ${#face[@]} -gt 0 ] && fa=(-f "${face[*]}")
  [ ${#latin[@]} -gt 0 ] && fa+=(--latin-face "${latin[*]}")
  for side in old new; do
    bin=$old; [ $side = new ] && bin=$new
    rm -rf "$work/$side/$i" && mkdir -p "$work/$side/$i"
    "$bin" -q "${fa[@]}" "${rest[@]}" -o "$work/$side/$i" >"$work/$side/$i.list"
    sed -i "s#$work/$side/#DIR/#" "$work/$side/$i.list"
  done
  cmp -s "$work/old/$i.list" "$work/new/$i.list" || { echo "list differs: ${runs[$i]}"; differ=$((differ+1)); }
  for f in "$work/old/$i"/*; do
    fonts=$((fonts+1))
    cmp -s "$f" "$work/new/$i/$(basename "$f")" || { echo "differs: ${runs[$i]}: $(basename "$f")"; differ=$((differ+1)); }
  done
  [ "$(ls "$work/old/$i" | wc -l)" = "$(ls "$work/new/$i" | wc -l)" ] || { echo "file count differs: ${runs[$i]}"; differ=$((differ+1)); }
done
echo "$fonts fonts compared over ${#runs[@]} runs, $differ differences"
[ $differ = 0 ]
