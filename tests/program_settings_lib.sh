# Shared by game_program_lib.sh and online_xvfb_lib.sh: the settings entries
# that make a scripted start read its settings as a later start does. A first
# start (no "AutoDetectSettings" 0) takes the preset it detects and ignores
# the rest of its section, the frame sleep too, so its program draws flat
# out while a script waits. These are the values a first start stores on the
# test machines (the large preset: full textures, particles, shadows and
# reflective water), so the screenshots see the same picture, with the frame
# loop sleeping $1 ms a pass (the player's "CPUSharing" setting; -1 never
# sleeps).
preset_entries() {
    cat <<PLIST
<key>settings.ini#Graphix</key>
<dict>
<key>AutoDetectSettings</key><string>0</string>
<key>CPUSharing</key><string>$1</string>
<key>SkipAll</key><string>1</string>
<key>3DHitPoints</key><string>1</string>
<key>ColorDepth</key><string>32</string>
<key>DrawShadows</key><string>1</string>
<key>FixedCamera</key><string>0</string>
<key>FullScreen</key><string>1</string>
<key>Gamma</key><string>1.000000</string>
<key>Width</key><string>800</string>
<key>Height</key><string>600</string>
<key>HitPointsByNumbers</key><string>0</string>
<key>PSCap</key><string>1.000000</string>
<key>RefreshRate</key><string>0</string>
<key>ShadowsLevel</key><string>1</string>
<key>SoftwareCursor</key><string>0</string>
<key>TexturesColorDepth</key><string>32</string>
<key>TexturesResolution</key><string>1</string>
<key>UnitsShading</key><string>0</string>
<key>WaterShading</key><string>1</string>
<key>timeScale</key><string>1.000000</string>
<key>vSync</key><string>1</string>
</dict>
<key>settings.ini#Sound</key>
<dict>
<key>FXVolume</key><string>1.000000</string>
<key>Field</key><string>2</string>
<key>GUIVolume</key><string>0.700000</string>
<key>MusicVolume</key><string>0.250000</string>
<key>Quality</key><string>22050</string>
<key>UseHardware</key><string>0</string>
</dict>
PLIST
}
