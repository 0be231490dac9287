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

# The file page's pictures. The entry icons are 32 pixels with the picture in the upper-left
# 16, since the list draws its entries 16 pixels high:
#   FDIR  a folder, FILE  an equations file (a page with an equal sign), FDRV  a fixed drive
# and BTTN, the up button: a folder with an upward arrow on white, 20 by 18, a plain bitmap.
folder_yellow='rgb(255,208,64)'
folder_edge='rgb(128,96,0)'
make_entry_icon() {  # $1: name, then the drawing arguments
  local name=$1
  shift
  convert -size 32x32 xc:none +antialias -strokewidth 1 "$@" -define icon:auto-resize=32 "$out/$name.ico"
}
make_entry_icon FDIR -fill "$folder_yellow" -stroke "$folder_edge" \
  -draw 'rectangle 1,3 6,5' -draw 'rectangle 1,5 14,13'
make_entry_icon FILE -fill white -stroke "$navy" -draw 'polygon 3,1 10,1 13,4 13,14 3,14' \
  -draw 'line 10,1 10,4' -draw 'line 10,4 13,4' -draw 'line 5,7 11,7' -draw 'line 5,10 11,10'
make_entry_icon FDRV -fill 'rgb(192,192,192)' -stroke 'rgb(64,64,64)' -draw 'rectangle 1,5 14,11' \
  -fill 'rgb(0,192,0)' -stroke 'rgb(0,192,0)' -draw 'rectangle 11,8 12,9'
convert -size 20x18 xc:white +antialias -strokewidth 1 \
  -fill "$folder_yellow" -stroke "$folder_edge" -draw 'rectangle 2,4 8,6' -draw 'rectangle 2,6 17,15' \
  -fill black -stroke black -draw 'polygon 10,7 6,11 14,11' -draw 'rectangle 9,11 11,14' \
  -type truecolor "BMP3:$out/BTTN.bmp"
