#!/usr/bin/env bash
# Makes the fuzzers' seed corpus, one folder per kind of input:
#   make-corpus.sh OUT NIRRA-AR NIRRA-REG SAMPLE-CONTENT-DIR
# picture/  the sample pictures, ImageMagick's variants of bitmaps, icons
#           and JPEGs, and JPEGs with an Exif orientation, each behind the
#           byte that picks its decoder (0 JPEG, 1 bitmap, 2 icon)
# archive/  small archives of those pictures, and of odd entries
# regfile/  REGEDIT4 exports of a registry with every kind of value
# password/ stored forms of passwords
# metafile/ the sample metafiles whole (behind byte 0), and their records
#           alone, for the harness to put behind headers of its own
#           (byte 1 EMF, byte 2 placeable WMF)
# Every kind also gets the inputs kept in regressions/<kind>/ beside this
# script: inputs a fuzzer once failed on, so each short session runs them.
set -euo pipefail
out=$1 packer=$2 regtool=$3 samples=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"/{picture,archive,regfile,password,metafile}

# Writes a seed: the decoder's byte, then the file.
seed_picture() {
  local byte=$1 file=$2
  { printf "\\x0$byte"; cat "$file"; } >"$out/picture/$(basename "$file")"
}

for file in "$samples"/pics/*.jpg "$samples"/pics/*.bmp "$samples"/pics/*.ico; do
  [ "$(stat -c %s "$file")" -le 65536 ] || continue
  case $file in
    *.jpg) seed_picture 0 "$file" ;; *.bmp) seed_picture 1 "$file" ;; *.ico) seed_picture 2 "$file" ;;
  esac
done

# The metafiles: an EMF's header record gives its own size (bytes 4 to 7), a
# placeable WMF's two headers take 22 and 18 bytes.
for file in "$samples"/pics/*.emf "$samples"/pics/*.wmf; do
  name=$(basename "$file")
  { printf '\x00'; cat "$file"; } >"$out/metafile/$name"
  case $file in
    *.emf) byte=1 records=$(($(od -An -tu4 -j4 -N4 "$file") + 1)) ;;
    *.wmf) byte=2 records=41 ;;
  esac
  { printf "\\x0$byte"; tail -c +"$records" "$file"; } >"$out/metafile/records-$name"
done

# The drawing the variants are made from: three colours and a grey ramp.
cd "$work"
convert -size 40x24 xc:red -fill blue -draw "rectangle 20,0 39,23" \
  -fill lime -draw "rectangle 0,12 19,23" plain.png
convert plain.png \( -size 4x40 gradient:black-white -rotate 90 \) -geometry +0+20 -composite graded.png
convert graded.png -alpha set -region 20x8+0+12 -alpha transparent transparent.png
# Each line: decoder byte, file name, source, ImageMagick's arguments.
while read -r byte name source args; do
  # shellcheck disable=SC2086
  convert "$source" $args "$name"
  seed_picture "$byte" "$work/${name#*:}"
done <<'VARIANTS'
1 BMP3:24-bit.bmp graded.png -type TrueColor
1 BMP3:8-bit.bmp graded.png -type Palette -compress None
1 BMP3:rle8.bmp graded.png -type Palette -compress RLE
1 BMP3:4-bit.bmp plain.png -type Palette
1 BMP3:1-bit.bmp plain.png -monochrome
1 BMP:rgb565.bmp graded.png -type TrueColor -define bmp:subtype=RGB565
1 BMP:argb1555.bmp transparent.png -type TrueColorAlpha -define bmp:subtype=ARGB1555
1 BMP:argb4444.bmp transparent.png -type TrueColorAlpha -define bmp:subtype=ARGB4444
1 BMP:argb32.bmp transparent.png -type TrueColorAlpha
1 BMP2:os2-24-bit.bmp graded.png -type TrueColor
1 BMP2:os2-8-bit.bmp graded.png -type Palette
2 ICO:32-bit.ico transparent.png
2 ICO:4-bit.ico plain.png -type Palette
2 ICO:sizes.ico graded.png -define icon:auto-resize=16,32,24
2 ICO:png-inside.ico graded.png -resize 256x256!
0 JPEG:420.jpg plain.png -sampling-factor 2x2
0 JPEG:411.jpg plain.png -sampling-factor 4x1
0 JPEG:444.jpg plain.png -sampling-factor 1x1
0 JPEG:grey.jpg plain.png -colorspace Gray
0 JPEG:progressive.jpg plain.png -interlace JPEG
0 JPEG:ycck.jpg plain.png -colorspace CMYK
0 JPEG:ycck-progressive.jpg plain.png -colorspace CMYK -interlace JPEG
VARIANTS

# Photos with an Exif orientation, so the fuzzer starts inside the segment
# the decoder reads: an APP1 segment right after the start-of-image marker
# holding one image directory with the orientation entry, in each byte
# order, and a camera's longer directory (make and model first).
exif_seed() {
  local name=$1 segment=$2
  { head -c 2 "$work/420.jpg"; printf '%b' "$segment"; tail -c +3 "$work/420.jpg"; } \
    >"$work/$name"
  seed_picture 0 "$work/$name"
}
exif_seed exif-ii-6.jpg '\xff\xe1\x00\x22Exif\x00\x00II\x2a\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
exif_seed exif-mm-5.jpg '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x05\x00\x00\x00\x00\x00\x00'
exif_seed exif-camera-8.jpg '\xff\xe1\x00\x3aExif\x00\x00II\x2a\x00\x08\x00\x00\x00\x03\x00\x0f\x01\x02\x00\x04\x00\x00\x00Cam\x00\x10\x01\x02\x00\x04\x00\x00\x00One\x00\x12\x01\x03\x00\x01\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00'

# Archives: a few pictures, and odd entries (empty, a full 12-byte name,
# the same name twice).
convert plain.png -type Palette BMP3:a.bmp
convert plain.png -sampling-factor 2x2 b.jpg
: >empty.ico
cp a.bmp twelve12.bmp
"$packer" create "$out/archive/pictures.ar" a.bmp b.jpg >/dev/null
"$packer" create "$out/archive/odd.ar" empty.ico twelve12.bmp a.bmp a.bmp >/dev/null
"$packer" create "$out/archive/one.ar" empty.ico >/dev/null

# REGEDIT4: an export of a key with every kind of value and a subkey, and a
# file that removes a key and a value.
export XDG_CONFIG_HOME="$work/config"
key='HKCU\Software\Tavrin Software\Nirra Screen Saver'
"$regtool" add "$key" /v RotateSpeed /t REG_DWORD /d 5 /f >/dev/null
"$regtool" add "$key" /v Caption /t REG_SZ /d 'The "Nirra" \ saver' /f >/dev/null
"$regtool" add "$key" /v Path /t REG_EXPAND_SZ /d '%HOME%\pics' /f >/dev/null
"$regtool" add "$key" /v Blob /t REG_BINARY /d 00ff10a5 /f >/dev/null
"$regtool" add "$key" /ve /d default /f >/dev/null
"$regtool" add "$key\\Custom Pictures" /v 0 /d /home/me/a.jpg /f >/dev/null
"$regtool" export 'HKCU\Software' "$out/regfile/export.reg" /y >/dev/null
printf 'REGEDIT4\n\n[-HKEY_CURRENT_USER\\Software\\Old]\n\n[HKEY_CURRENT_USER\\Software\\Tavrin Software]\n"Gone"=-\n' \
  >"$out/regfile/removals.reg"

# Stored forms: the hashed form (few rounds, so the harness checks it) and
# a password kept as plain text.
printf 'PBKDF2-SHA256:1000:000102030405060708090a0b0c0d0e0f:%064d' 0 >"$out/password/hashed"
printf 'plain password' >"$out/password/plain"

# The inputs the fuzzers once failed on.
for kept in "$(dirname "$0")"/regressions/*/*; do
  [ -f "$kept" ] || continue
  kind=$(basename "$(dirname "$kept")")
  cp "$kept" "$out/$kind/regression-$(basename "$kept")"
done
