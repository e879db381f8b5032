#!/bin/bash
# The main menu's own screens: the settings with their graphics, sound and
# gameplay dialogs (each left without a change), the credits, and the
# online game's profile selection with the new-player form filled in and
# sent (no game server runs here: the program says so and stays usable);
# then the exit from the main menu.
#   game_program_menus.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=menus
. "$(dirname "$0")/game_program_lib.sh"

settings_menu() { near 290 160 520 180 72 82 89; }
settings_gone() { ! settings_menu; }
# The large dialogs' bodies at their left edges.
graphics_or_sound() { near 190 200 220 400 44 57 72; }
gameplay() { near 165 200 200 400 44 57 72; }
no_dialog() { ! near 165 200 200 400 44 57 72; }
# The credits cover the whole screen: the corners are the dark background,
# the backdrop's picture is in the middle.
credits() {
    awk -v m="$(probe mean 0 20 120 100)" 'BEGIN { split(m, a, " "); exit !(a[1] < 40 && a[2] < 40 && a[3] < 50) }' &&
        LEAST=60 at_least colours 200 150 600 450
}
profiles() { ! main_menu && LEAST=10 at_least bright 600 475 760 490; }
new_player() { light 575 285 720 297 && light 575 316 720 328; }

start_program
keep 01-main-menu

# 1. Settings: the menu, each dialog opened and left.
click_until $MENU_X $MENU_SETTINGS 10 settings_menu
keep 02-settings
click_until 407 208 10 graphics_or_sound
keep 03-graphics
click_until 530 473 10 no_dialog
click_until 407 244 10 graphics_or_sound
keep 04-sound
click_until 417 426 10 no_dialog
click_until 407 280 10 gameplay
keep 05-gameplay
click_until 480 445 10 no_dialog
settings_menu || fail "the settings menu is gone after the gameplay dialog"
click_until 407 316 10 settings_gone
main_menu || fail "the main menu is not shown after the settings"

# 2. The credits, for a few seconds of their scroll; any click ends them.
click_until $MENU_X $MENU_CREDITS 10 credits
sleep 5
shot
keep 06-credits
credits || fail "the credits do not cover the screen"
click_until 400 300 10 main_menu

# 3. The online game: the profile selection (no profile yet), the
# new-player form filled in and sent.
click_until $MENU_X $MENU_ONLINE 10 profiles
keep 07-profiles
click_until 670 482 10 new_player
sleep 2
click 645 293
type_text e2eplayer
key Down
type_text secret7
shot
keep 08-new-player
click 513 542
sleep 5
shot
keep 09-no-server

# Back to the main menu whatever the answer: messages closed, the form
# cancelled, the profile selection left.
until=$(($(date +%s) + 90))
while ! main_menu; do
    [ "$(date +%s)" -le "$until" ] || fail "the main menu is not reached again after the new-player form"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after the new-player form"
    if message; then
        key Return
    elif new_player; then
        click 643 541
    elif profiles; then
        click 670 555
    fi
    # A click answered late must not be followed by one on the next screen.
    sleep 4
    shot
done
[ -e "$resources/save/e2eplayer/profile.bin" ] && fail "a profile was stored though no server answered"
click $MENU_X $MENU_EXIT
expect_clean_end
exit 0
