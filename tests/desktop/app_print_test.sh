#!/usr/bin/env bash
# Print mode through a real CUPS queue: one job per key named "Pictavo" + stamp, on A4, the picture
# fitted inside a 1 cm border with its top-left corner 1 cm from the paper's, or at half size.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN

make_scene 1920 1080 "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window"; exit 1; }
pdfs() { find "$HARNESS_PDF_DIR" -name '*.pdf' | sort; }
pdf_count_is() { [ "$(pdfs | wc -l)" = "$1" ]; }

# print_once N HALF: the N-th job, printed with shalf=HALF; checks the job and its page.
print_once() {
  local n=$1 half=$2
  write_ini sall=0 sw=0 printfile=0 filekind=0 "shalf=$half"
  start_program || { echo "the program did not start"; exit 1; }
  press Print
  check "job $n reaches the queue" wait_for 60 job_count_is "$n"
  check "job $n is written by the PDF printer" wait_for 60 pdf_count_is "$n"
  local line name pdf
  line=$(sed -n "${n}p" "$HARNESS_PAGE_LOG")
  name=$(grep -o 'Pictavo[^ ]*' <<<"$line")
  check "job $n is named Pictavo + stamp ($name)" grep -Eq '^Pictavo[0-9]{8}-[0-9]{6}$' <<<"$name"
  check "job $n asks for A4" grep -q ' A4 ' <<<"$line"
  pdf=$(pdfs | sed -n "${n}p")
  pdfinfo "$pdf" >"$R/info$n.txt"
  check "job $n has one page" grep -Eq '^Pages: +1$' "$R/info$n.txt"
  check "job $n is on A4 paper" grep -Eq '^Page size: +(595 x 842|842 x 595) pts' "$R/info$n.txt"
  check "job $n carries its name as title" grep -q "Title: .*$name" "$R/info$n.txt"
  check "printing saves no file" test -z "$(ls -A "$(save_folder)")"

  # At 25.4 dots per inch a pixel is a millimetre. The queue feeds A4 upright, so a landscape
  # page comes out turned a quarter; turn it back to look at it as printed.
  pdftoppm -r 25.4 -singlefile -png "$pdf" "$R/page$n"
  if grep -q '595 x 842' "$R/info$n.txt"; then
    "$IM_CONVERT" "$R/page$n.png" -rotate 90 "$R/land$n.png"
  else
    cp "$R/page$n.png" "$R/land$n.png"
  fi
  read -r x y w h < <(picture_box "$R/land$n.png")
  # 1920 × 1080 on 297 × 210 mm less 1 cm each side: the width limits, 277 × 155.8 mm.
  local ew=277 eh=156
  if [ "$half" = 1 ]; then ew=138 eh=78; fi
  check "job $n: picture 1 cm from the left and top edges ($x, $y)" eval 'within "$x" 10 1 && within "$y" 10 1'
  check "job $n: picture fitted to ${ew} x ${eh} mm (${w} x ${h})" eval 'within "$w" "$ew" 2 && within "$h" "$eh" 2'
  # The scene's red square sits in its upper left: the picture is the right way up.
  local px py
  px=$((x + w / 5)); py=$((y + h / 5))
  check "job $n: the picture is upright" eval \
    '"$IM_CONVERT" "$R/land$n.png" -format "%[fx:p{$px,$py}.r > 0.6 && p{$px,$py}.g < 0.4 ? 1 : 0]" info: | grep -q 1'
  stop_pid "$PROG"
}

print_once 1 0
print_once 2 1
finish
