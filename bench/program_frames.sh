#!/bin/bash
# The game program's frames, measured in the program: the main menu over its
# demo battle, then the game screen of the training game (the western front)
# while the computer plays its turn. The frames are counted at the
# program's buffer swaps (korvane_swap_counter, loaded with LD_PRELOAD: the
# swaps its own frame counter counts, F8), the processor time is the
# program's (user and system, all threads, llvmpipe's included). The
# program's own frame rate is shown (F8) and kept in the screenshots.
#   xvfb-run -a -s "-screen 0 1024x768x24" bench/program_frames.sh PROGRAM PROBE RESOURCES COUNTER SHOTS [SECONDS]
# CORES (default "2,3"): the processors the program is started on, so Mesa
# starts its raster threads for them; SECONDS (default 10): each measure.
# Prints, for each screen, the frames a second and the processor time a
# frame.
set -u
# Absolute paths: the resources are linked into a scratch folder, and the
# program is started from a script written there.
real_program=$(realpath "$1")
probe=$(realpath "$2")
export KORVANE_RESOURCES=$(realpath "$3")
counter=$(realpath "$4")
shots=$5
seconds=${6:-10}
cores=${CORES:-2,3}
name=program_frames
program=
# Frames as the default settings draw them, the menu over its demo battle.
frame_sleep_ms=-1
menu_demo=1
. "$(dirname "$0")/../tests/game_program_lib.sh"
export SDL_AUDIODRIVER=dummy

# The program started on the chosen processors with the counter loaded.
program=$work/pinned.sh
cat >"$program" <<SCRIPT
#!/bin/bash
export LD_PRELOAD=$counter KORVANE_SWAP_COUNT=$work/swaps
exec taskset -c $cores "$real_program" "\$@"
SCRIPT
chmod +x "$program"

swaps() { tr -d ' \n' <"$work/swaps" 2>/dev/null || echo 0; }
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$pid/stat"; }
# Frames and processor time over $seconds, while the check in the
# arguments (if any) holds at the end.
measure() {
    local label=$1 f0 c0 t0 f1 c1 t1
    f0=$(swaps) c0=$(cpu_ms) t0=$(date +%s%N)
    sleep "$seconds"
    f1=$(swaps) c1=$(cpu_ms) t1=$(date +%s%N)
    awk -v l="$label" -v f=$((f1 - f0)) -v c=$((c1 - c0)) -v t=$(((t1 - t0) / 1000000)) 'BEGIN {
        printf "%s: %d frames in %.1f s, %.1f frames a second, %.1f ms of processor a frame (%.0f%% of one core)\n",
            l, f, t / 1000, f * 1000 / t, f ? c / f : 0, 100 * c / t
    }'
}

start_program
echo "raster threads: $(ls /proc/$pid/task | while read -r t; do cat /proc/$pid/task/$t/comm; done | grep -c llvmpipe)"
key F8
sleep 3
measure "main menu over the demo battle"
shot && keep main-menu

# The training game: the briefing and messages closed, the player's phases
# ended; the player's turn is over when the program saves automatically,
# and the computer's turn is measured then.
click_until $MENU_X $MENU_SINGLE 20 single_menu
click 580 537
until=$(($(date +%s) + 600))
saved=$(autosaves)
kept=0
while [ "$(autosaves)" = "$saved" ]; do
    [ "$(date +%s)" -le "$until" ] || fail "the player's turn did not end within the time"
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
    sleep 0.3
    shot || continue
    if message; then
        key Return
    elif question; then
        key space
        sleep 1
    elif briefing; then
        key Escape
    elif own_turn; then
        [ "$kept" -eq 0 ] && { keep game-screen; kept=1; }
        key space
    fi
done
sleep 2
measure "game screen, the computer's turn"
shot && keep computer-turn
