#!/usr/bin/env bash
# thumbs_pair.sh [BENCH_BINARY] [1080|2160|both]
# The viewer's thumbnail fill paired with vipsthumbnail on the shared thumbnail corpus, through
# ../shared/bench/thumbs.sh beside the repository (its other anchor rows come along): once held
# to one processor (taskset -c 0) and once with both. The candidate fills the viewer off screen and writes each
# thumbnail as a JPEG, as vipsthumbnail does. Installs libvips-tools and libhpdf-dev when missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/release/bench/viewer/kel_viewer_bench}
which=${2:-both}
shared=${KEL_SHARED_BENCH:-$here/../../../shared/bench}
[ -x "$bin" ] || { echo "no benchmark binary at $bin (build the target kel_viewer_bench)" >&2; exit 1; }
# vipsthumbnail is the baseline; the shared scripts build all their C helpers, one of them on libharu.
missing=()
for p in libvips-tools libhpdf-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
echo "### one processor"
CAND_THUMBS="taskset -c 0 $bin --save {out} {dir}" "$shared/thumbs.sh" "$which"
echo "### both processors"
CAND_THUMBS="$bin --save {out} {dir}" "$shared/thumbs.sh" "$which"
