#!/bin/bash
# The main menu's own screens: the settings (a graphics setting changed and
# applied, the music volume moved, a message switch turned off, each seen
# stored in the program's settings file), the credits, and the online
# game's profile selection: the new-player form filled in and cancelled
# (no game server runs here), then a profile left in the save folder chosen
# from the selection's list, its lobby opened without connecting; back to
# the main menu and the exit from it.
#   game_program_menus.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=menus
. "$(dirname "$0")/game_program_lib.sh"

# A plain stretch of a panel: the mean colour within 10 of r g b and
# hardly more than one colour, so that neither a dialog's controls nor the
# demo battle behind the menus (whose sea and sky may come near a panel's
# colour) pass for it.
panel() { near "$@" && ! LEAST=4 at_least colours "$1" "$2" "$3" "$4"; }
# The settings menu's title bar, which every settings dialog covers.
settings_menu() { panel 290 160 520 180 72 82 89; }
settings_gone() { ! settings_menu; }
no_dialog() { settings_menu; }
# The large dialogs by their frames: the graphics dialog reaches nearly to
# the screen's top, the sound dialog is shorter (where the others have
# controls on its left frame, it has none), the gameplay dialog wider.
graphics() { panel 190 40 220 60 55 71 88; }
sound() { ! graphics && panel 190 200 220 300 44 57 72; }
gameplay() { ! graphics && panel 165 200 180 400 44 57 72; }
# The credits cover the whole screen with their backdrop and the lines.
credits() { ! main_menu && LEAST=60 at_least colours 200 150 600 450; }
profiles() { ! main_menu && LEAST=10 at_least bright 600 475 760 490; }
profile_listed() { profiles; }
new_player() { light 575 285 720 297 && light 575 316 720 328; }
lobby() { near 80 300 460 420 19 27 36; }

# A value of the settings file, "settings.ini" section $1, key $2.
stored() {
    "$python" - "$config/korvane/preferences.plist" "settings.ini#$1" "$2" <<'PY'
import plistlib, sys
try:
    with open(sys.argv[1], "rb") as f:
        print(plistlib.load(f).get(sys.argv[2], {}).get(sys.argv[3], ""))
except (OSError, plistlib.InvalidFileException):
    print()
PY
}
# Waits up to $1 seconds (scaled as wait_for scales) for the check in the
# further arguments to hold of the settings file.
wait_stored() {
    local until=$(($(date +%s) + $1 * 4))
    shift
    until "$@"; do
        [ "$(date +%s)" -le "$until" ] || fail "not stored within the time: $*"
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $*"
        sleep 0.3
    done
}
is_stored() { [ "$(stored "$1" "$2")" = "$3" ]; }
music_lowered() { awk -v v="$(stored Sound MusicVolume)" 'BEGIN { exit !(v != "" && v > 0.15 && v < 0.25) }'; }

# The new-player form's name, password and alias, each field clicked
# before its text is typed.
fill_new_player() {
    local field y text
    for field in 293:"$1" 324:"$2" 355:"$3"; do
        y=${field%%:*}
        text=${field#*:}
        click 645 "$y"
        # The click reaches the form a frame later than the keys would.
        sleep 1.5
        type_text "$text"
        sleep 1
    done
    shot
}

# A profile as the program stores it: alias, login name, password,
# country, e-mail, fixed fields of 32, 32, 15, 32 and 256 bytes.
make_resources
mkdir -p "$profiles/e2eplayer"
"$python" - "$profiles/e2eplayer/profile.bin" <<'PY'
import sys
fields = ((b"Tester", 32), (b"e2eplayer", 32), (b"secret7", 15), (b"", 32), (b"", 256))
open(sys.argv[1], "wb").write(b"".join(t.ljust(n, b"\0") for t, n in fields))
PY

start_program
keep 01-main-menu

# 1. Settings: the menu and its three dialogs, a change in each.
click_until $MENU_X $MENU_SETTINGS 10 settings_menu
keep 02-settings
[ "$(stored Graphix WaterShading)" != 0 ] || fail "the water shading is off before the change"
click_until 407 208 10 graphics
keep 03-graphics
# The water group's second state (off) by its round button, then Apply.
click 514 362
sleep 1
shot
keep 04-graphics-changed
click 335 473
wait_stored 20 is_stored Graphix WaterShading 0
click_until 530 473 10 no_dialog

click_until 407 244 10 sound
keep 05-sound
# The music slider at a fifth.
click 310 232
wait_stored 10 music_lowered
shot
keep 06-sound-changed
click_until 417 426 10 no_dialog
music_lowered || fail "the music volume stored is $(stored Sound MusicVolume) after the dialog"

[ "$(stored dialogs SureDisclose)" != 0 ] || fail "the disclosure question is off before the change"
click_until 407 280 10 gameplay
keep 07-gameplay
# The third box (the disclosure question) untick, then OK.
click 222 188
sleep 1
shot
keep 08-gameplay-changed
click_until 320 445 10 no_dialog
wait_stored 10 is_stored dialogs SureDisclose 0
settings_menu || fail "the settings menu is gone after the gameplay dialog"
click_until 407 316 10 settings_gone
wait_for 10 main_menu

# 2. The credits, for a few seconds of their scroll; any click ends them.
click_until $MENU_X $MENU_CREDITS 10 credits
sleep 5
shot
keep 09-credits
credits || fail "the credits do not cover the screen"
click_until 400 300 10 main_menu

# 3. The online game: the profile selection lists the one profile in the
# save folder; the new-player form is filled in and cancelled.
click_until $MENU_X $MENU_ONLINE 10 profile_listed
keep 10-profiles
click_until 670 482 10 new_player
fill_new_player e2enew secret7 Newcomer
keep 11-new-player
click_until 643 541 10 profile_listed

# The listed profile chosen: the lobby asks to connect; declined, the lobby
# shows without a connection. Back to the selection and the main menu.
# The keyboard is on the list of profiles when there is one.
key Return
wait_for 20 message
keep 12-connect
key Escape
wait_for 30 lobby
keep 13-lobby
key Escape
wait_for 20 profile_listed
click_until 670 555 10 main_menu
keep 14-main-menu-again
[ -e "$profiles/e2enew" ] && fail "a profile was stored from a cancelled form"
click $MENU_X $MENU_EXIT
expect_clean_end
exit 0
