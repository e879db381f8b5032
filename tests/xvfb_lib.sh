# Shared by the scripts that run a program on an X server of their own
# (sourced): start_xvfb DIR SCREEN starts Xvfb with SCREEN as its first
# screen, its display file and log in DIR, and returns once a client can
# open its display, with XVFB_PID and XVFB_DISPLAY set. Xvfb picks a free
# display itself (-displayfd), so servers started at the same moment never
# pick one display. A server that names a display no client can open is
# ended and another started, three times at most; then the servers' logs
# go to the standard error and the status is 1. The server does not reset
# when its last client leaves (each screenshot is a client of its own) and
# never blanks its screen. Its keys do not repeat: a synthetic key press
# held up by a busy machine past the repeat delay would type its character
# again. Several servers start side by side when each is
# launched (launch_xvfb DIR SCREEN, its XVFB_PID kept) before the first is
# awaited (await_xvfb DIR SCREEN with that XVFB_PID set again).
start_xvfb() {
    launch_xvfb "$1" "$2"
    await_xvfb "$1" "$2"
}
launch_xvfb() {
    rm -f "$1/display"
    Xvfb -displayfd 9 -screen 0 "$2" -nolisten tcp -noreset -s 0 -r 9>"$1/display" 2>"$1/xvfb.log" &
    XVFB_PID=$!
}
await_xvfb() {
    local dir=$1 screen=$2 try i
    for try in 1 2 3; do
        [ "$try" -eq 1 ] || launch_xvfb "$dir" "$screen"
        XVFB_DISPLAY=
        for i in $(seq 600); do
            XVFB_DISPLAY=$(cat "$dir/display" 2>/dev/null)
            [ -n "$XVFB_DISPLAY" ] && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        if [ -n "$XVFB_DISPLAY" ]; then
            for i in $(seq 100); do
                DISPLAY=:$XVFB_DISPLAY xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
                kill -0 "$XVFB_PID" 2>/dev/null || break
                sleep 0.1
            done
        fi
        echo "xvfb: try $try: no client could open display :${XVFB_DISPLAY:-(none named)}; the X server's log:" >&2
        cat "$dir/xvfb.log" >&2
        kill -KILL "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    done
    return 1
}
