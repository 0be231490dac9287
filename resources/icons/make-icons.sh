#!/usr/bin/env bash
# Draws Zelmo's icons with ImageMagick into the folder given (default: this one).
#   AVOK, AVOS   the program's icon, 32 and 16 pixels
#   OBTN, OBTS   the OK button: "ok" in a white circle, outlined (normal) and filled (held)
#   CBTN, CBTS   the Close button: an "X" in a white circle, the same two ways
# The buttons show only the top 24 rows, so the circles sit in that band; everything
# outside the circles is transparent and lets the caption colour show through.
set -euo pipefail
out=${1:-$(dirname "$0")}
mkdir -p "$out"

navy='rgb(0,0,128)'

# Each glyph is a list of ImageMagick drawing arguments in the colour given.
ok_glyph() {
  glyph=(-fill none -stroke "$1" -strokewidth 2 -draw 'circle 11.5,12 11.5,8.5'
         -draw 'line 17,6.5 17,17.5' -draw 'line 17.5,13 22,8.5' -draw 'line 18.5,12 22.5,17.5')
}
x_glyph() {
  glyph=(-fill none -stroke "$1" -strokewidth 2.5 -draw 'line 11.5,7.5 20.5,16.5'
         -draw 'line 20.5,7.5 11.5,16.5')
}

make_button() {  # $1: name, $2: glyph function, $3: filled (yes/no)
  local circle colour
  if [ "$3" = yes ]; then
    circle=(-fill white -stroke white -strokewidth 1 -draw 'circle 16,12 16,1.5')
    colour=$navy
  else
    circle=(-fill none -stroke white -strokewidth 2 -draw 'circle 16,12 16,2')
    colour=white
  fi
  "$2" "$colour"
  convert -size 32x32 xc:none "${circle[@]}" "${glyph[@]}" -define icon:auto-resize=32 "$out/$1.ico"
}

make_button OBTN ok_glyph no
make_button OBTS ok_glyph yes
make_button CBTN x_glyph no
make_button CBTS x_glyph yes

# The program's icon: a navy tile with a white equal sign and a yellow bar, like a value
# field that holds the answer.
make_program_icon() {  # $1: name, $2: size
  convert -size 32x32 xc:none \
    -fill "$navy" -stroke "$navy" -draw 'roundrectangle 1,1 30,30 5,5' \
    -fill white -stroke white -draw 'rectangle 6,9 17,11' -draw 'rectangle 6,15 17,17' \
    -fill 'rgb(255,255,64)' -stroke 'rgb(255,255,64)' -draw 'rectangle 20,9 26,17' \
    -fill white -stroke white -draw 'rectangle 6,22 26,24' \
    -resize "$2x$2" -define icon:auto-resize="$2" "$out/$1.ico"
}
make_program_icon AVOK 32
make_program_icon AVOS 16
