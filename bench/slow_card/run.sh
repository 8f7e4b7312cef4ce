#!/usr/bin/env bash
# The slow-card bench: a 60 s 1080p clip of about 260 MB with its telemetry at the end, served
# through FUSE (slow_card_fs: RATE MB/s, LATENCY ms per read command, direct I/O so the page
# cache does not hide the card), and, side by side in one run:
#   - the viewer's telemetry read against a whole-file read of the same clip;
#   - the bytes the telemetry read took from the card;
#   - the main window's OpenClipFile to first picture against
#     `ffmpeg -i CLIP -map 0:0 -frames:v 1 -f null -` on the same mount.
# Needs /dev/fuse, ffmpeg, xvfb and a build with the bench_slow_card target. The card is served
# by slow_card_fs (built where libfuse3-dev is installed); without it by slow_card_fs.py
# (python3-fusepy), which reaches only about 27 MB/s and adds latency of its own.
#
#
# With --clip-change instead: a ten-clip drive (make-sample-card --drive 10) on the card at
# RATE MB/s, played at 1x by bench_clip_change (the pause at each change of clip, next clip
# opened ahead against opened at the end), then the same from local disk.
#
#   bench/slow_card/run.sh [BUILD_DIR] [--rate MBPS] [--latency MS] [--rounds N] [--work DIR]
#                          [--clip-change]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$here/../.." && pwd)/build
rate=40
latency=0.5
rounds=3
work=/tmp/rovana-slow-card
clipchange=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rate) rate=$2; shift 2 ;;
    --latency) latency=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --clip-change) clipchange=1; shift ;;
    *) build=$1; shift ;;
  esac
done
bench="$build/bin/bench_slow_card"
[ -x "$bench" ] || bench="$build/bench/slow_card/bench_slow_card"
[ -x "$bench" ] || { echo "build the bench_slow_card target first" >&2; exit 2; }
cardfs=("$build/bin/slow_card_fs")
if [ ! -x "${cardfs[0]}" ]; then
  echo "slow_card_fs is not built (needs libfuse3-dev): serving the card with slow_card_fs.py" >&2
  cardfs=(/usr/bin/python3 "$here/slow_card_fs.py")
fi
[ -e /dev/fuse ] || { echo "/dev/fuse is missing: no FUSE here" >&2; exit 2; }

mount_card() { # FOLDER: served at $rate MB/s on $work/mnt until the script ends
  rm -f "$stats"
  mountpoint -q "$work/mnt" && umount "$work/mnt"
  "${cardfs[@]}" "$1" "$work/mnt" --rate "$rate" --latency "$latency" --stats "$stats" &
  fs=$!
  trap cleanup EXIT
  for _ in $(seq 50); do mountpoint -q "$work/mnt" && break; sleep 0.1; done
  mountpoint -q "$work/mnt" || { echo "the FUSE card did not mount" >&2; exit 1; }
}
cleanup() { umount "$work/mnt" 2>/dev/null || fusermount -u "$work/mnt" 2>/dev/null || true; wait "$fs" 2>/dev/null || true; }
stats="$work/stats.json"
mkdir -p "$work/card" "$work/mnt"

if [ "$clipchange" = 1 ]; then
  changer="$build/bin/bench_clip_change"
  [ -x "$changer" ] || { echo "build the bench_clip_change target first" >&2; exit 2; }
  if [ ! -d "$work/drive/Normal" ]; then
    echo "making the drive: make-sample-card --drive 10 ..."
    "$build/bin/make-sample-card" --drive 10 "$work/drive.part" >/dev/null
    rm -rf "$work/drive"; mv "$work/drive.part" "$work/drive"
  fi
  echo "ten-clip drive ($(du -sh "$work/drive" | cut -f1)) on a card at $rate MB/s, then on local disk"
  mount_card "$work/drive"
  SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(mktemp -d) "$changer" "$work/mnt"
  SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(mktemp -d) "$changer" "$work/drive"
  exit 0
fi
clip="$work/card/clip.avi"
if [ ! -s "$clip" ]; then
  echo "making the clip (60 s, front 1920x1080 and rear 1280x720, H.264, sound)..."
  ffmpeg -y -hide_banner -loglevel error \
    -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=60 \
    -f lavfi -i testsrc=size=1280x720:rate=30:duration=60 \
    -f lavfi -i sine=frequency=440:sample_rate=16000:duration=60 \
    -map 0:v -map 1:v -map 2:a -c:v libx264 -preset ultrafast -g 30 \
    -b:v:0 32M -maxrate:v:0 32M -bufsize:v:0 64M -b:v:1 6M -c:a pcm_s16le -ac 1 "$clip.part"
  "$bench" append "$clip.part" 60
  mv "$clip.part" "$clip"
fi
size=$(stat -c %s "$clip")

mount_card "$work/card"
card="$work/mnt/clip.avi"

read_bytes() { /usr/bin/python3 -c 'import json,sys
try: print(json.load(open(sys.argv[1]))["bytes"].get("/clip.avi", 0))
except FileNotFoundError: print(0)' "$stats"; }
now() { date +%s.%N; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" -v k="$3" 'BEGIN { printf "%.2f", k * a / b }'; }

echo "clip: $size bytes, card at $rate MB/s and $latency ms a read ($(basename "${cardfs[-1]}")), $rounds rounds ($(nproc) cores, machine shared: busy)"
printf '%-6s %14s %14s %10s %14s %16s %14s %14s\n' round whole_read_ms telemetry_ms ratio telemetry_B \
  ffmpeg_pic_ms viewer_pic_ms ratio
for r in $(seq "$rounds"); do
  t0=$(now); dd if="$card" of=/dev/null bs=1M status=none; t1=$(now)
  whole=$(ms "$t0" "$t1")

  b0=$(read_bytes)
  tel=$("$bench" telemetry "$card" | awk '{print $2}')
  b1=$(read_bytes)
  telbytes=$((b1 - b0))

  b0=$(read_bytes)
  t0=$(now)
  ffmpeg -hide_banner -loglevel error -i "$card" -map 0:0 -frames:v 1 -f null -
  t1=$(now)
  ff=$(ms "$t0" "$t1")
  ffbytes=$(($(read_bytes) - b0))

  b0=$(read_bytes)

  out=$(QTWEBENGINE_DISABLE_SANDBOX=1 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$(mktemp -d) \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$bench" open "$card" 2>/dev/null | tail -1)
  pic=$(echo "$out" | awk '{for (i = 1; i < NF; i++) if ($i == "first_picture_ms") print $(i + 1)}')
  shown=$(echo "$out" | awk '{for (i = 1; i < NF; i++) if ($i == "telemetry_shown_ms") print $(i + 1)}')
  viewerbytes=$(($(read_bytes) - b0))
  paint=$(echo "$out" | awk '{for (i = 1; i < NF; i++) if ($i == "window_paint_ms") print $(i + 1)}')

  printf '%-6s %14s %14s %9s%% %14s %16s %14s %13sx   (viewer: telemetry shown %s ms, window painted %s ms after show; bytes read: ffmpeg %s, viewer run (open, first picture, telemetry, exit) %s)\n' \
    "$r" "$whole" "$tel" "$(ratio "$tel" "$whole" 100)" "$telbytes" "$ff" "$pic" \
    "$(ratio "$pic" "$ff" 1)" "$shown" "$paint" "$ffbytes" "$viewerbytes"
done
