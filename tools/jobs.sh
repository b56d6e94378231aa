#!/usr/bin/env bash
# Makes docs/jobs.png: the README's worked examples, each picture made here with ImageMagick
# and converted by the commands the README gives, the results beside their sources (the icons
# at four times their size). Needs the program that tools/run.sh builds, and ImageMagick.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
IM=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The outcome lines of a single run have no line end; a run of many ends each with CRLF.
run() { "$ROOT/tools/duskmoor" "$@" | tr -d '\r'; echo; }

# A photo: sky, sun, two ranges of hills, with a little grain.
$IM -size 600x400 gradient:'#88b8e8-#f8d8a8' -fill '#fff4c0' -draw 'circle 450,110 450,60' \
  -fill '#607890' -draw 'polygon 0,300 120,170 230,260 330,150 470,280 600,200 600,400 0,400' \
  -fill '#3c5030' -draw 'polygon 0,340 160,280 300,330 440,290 600,340 600,400 0,400' \
  -seed 3 -attenuate 0.4 +noise Gaussian photo.png
# A receipt logo on a transparent background: a cup with steam, and a bar.
$IM -size 600x240 xc:none -fill '#5a3a22' -draw 'roundrectangle 200,70 360,200 20,20' \
  -fill none -stroke '#5a3a22' -strokewidth 14 -draw 'ellipse 370,130 34,36 -90,90' \
  -stroke '#b08060' -strokewidth 8 -draw 'bezier 240,55 225,35 255,25 240,5' \
  -draw 'bezier 280,55 265,35 295,25 280,5' -draw 'bezier 320,55 305,35 335,25 320,5' \
  -stroke none -fill '#c04030' -draw 'rectangle 60,215 540,232' logo.png
# Icons with transparent and half-transparent parts.
mkdir icons
$IM -size 32x32 xc:none -fill '#2060c0' -draw 'circle 16,16 16,2' -fill white \
  -draw 'rectangle 14,8 18,24' icons/add.png
$IM -size 32x32 xc:none -fill '#c03030' -draw 'polygon 16,2 30,29 2,29' -fill white \
  -draw 'rectangle 15,11 17,21' -draw 'rectangle 15,24 17,26' icons/warn.png
$IM -size 32x32 xc:none -fill 'rgba(0,0,0,0.6)' -draw 'roundrectangle 3,6 28,26 4,4' \
  -fill white -draw 'rectangle 7,10 24,12' -draw 'rectangle 7,15 24,17' icons/menu.png
$IM -size 32x32 xc:none -fill '#208040' -draw 'circle 16,16 16,3' -fill none -stroke white \
  -strokewidth 3 -draw 'polyline 9,16 14,22 23,10' icons/ok.png
# A portrait picture: a lighthouse against the sky.
$IM -size 300x450 gradient:'#d8e8f8-#6080a0' -fill '#f0f0f0' \
  -draw 'polygon 120,380 135,120 165,120 180,380' -fill '#c03030' \
  -draw 'polygon 128,260 133,200 167,200 172,260' -fill '#303030' \
  -draw 'rectangle 128,95 172,120' -fill '#fff080' -draw 'rectangle 136,100 164,116' \
  -fill '#405060' -draw 'rectangle 0,380 300,450' portrait.png

run photo.png -128 epaper.bmp --size=296x128 --fit=cover --dither=floyd-steinberg
run photo.png -128 epaper-400.bmp --size=400x300 --dither=atkinson
run logo.png -160 logo.pbm --size=384x --background=white
run icons/*.png -128 --out=gen --format=h --background=white --invert
run "icons/*.png" -128 icons.h --background=white --invert
run portrait.png -128 landscape.bmp --rotate=90 --size=400x300 --background=black \
  --dither=atkinson

# The icons at four times their size: the sources over grey, the results made as BMPs.
run icons/*.png -128 --out=shown --background=white --invert
for n in add warn menu ok; do
  $IM icons/$n.png -background '#c8c8c8' -flatten -filter point -resize 400% src-$n.png
  $IM shown/${n}_1bpp.bmp -filter point -resize 400% out-$n.png
done
$IM src-add.png src-warn.png src-menu.png src-ok.png +append icons-source.png
$IM out-add.png out-warn.png out-menu.png out-ok.png +append icons-result.png
# One row a job, each picture labelled, the rows one above the other.
row() { montage "$@" -tile x1 -geometry +10+6 -pointsize 14 -background white "$work/row$n.png"; n=$((n + 1)); }
n=1
row -label 'photo, 600 x 400' photo.png -label 'e-paper 296 x 128, cover, Floyd-Steinberg' \
  epaper.bmp -label 'e-paper 400 x 300, contain, Atkinson' epaper-400.bmp
$IM logo.png -background white -flatten logo-shown.png
row -label 'logo, transparent (shown over white)' logo-shown.png \
  -label 'thermal printer, 384 dots wide' logo.pbm
row -label 'icons, transparent (shown over grey), 4 x' icons-source.png \
  -label 'headers, inverted: a set bit lit' icons-result.png
row -label 'portrait, 300 x 450' portrait.png -label 'landscape screen, 400 x 300' landscape.bmp
$IM row1.png row2.png row3.png row4.png -background white -gravity center -append \
  "PNG24:$ROOT/docs/jobs.png"
