#!/usr/bin/env bash
# Smoke test of the installed program with real input, on a display of its own
# (ui/test_support/run_on_xvfb.sh sets DISPLAY):
#   smoke_test.sh BUILD_DIR IMAGE_FACTS SEED_PNG SCREENSHOT_DIR PATTERN_PNG BUILD_KIND
# Installs BUILD_DIR into a temporary prefix and starts <prefix>/bin/Quiltora as a user would
# (temporary HOME and XDG folders, no QUILTORA_BASE_DIR), then with xdotool keys (pointer over
# the window: GTK ignores events sent to a window) and xclip: the seed pasted, Ctrl+G, the
# texture copied out must be 1024 x 1024 and tile; Ctrl+L shows the full-screen preview over
# the whole display and a key (Escape, Space, a letter) returns from it, the release of Ctrl+L
# does not; thin seeds (made by PATTERN_PNG) pasted, each
# taken while the window stays responsive, and one above 16384 a side and an empty image (no
# bytes) refused with the seed message; the 3D tab clicked, its Ctrl+C gives the normal map at
# that size; a screenshot of each tab; Ctrl+Q answered No exits with 0, the
# settings file holds the window geometry and the 3D preview read the data beside the program.
# The program printed nothing (BUILD_KIND debug: its debug traces on standard output only).
# The installed tree also holds the plug-in, a valid desktop entry and its icon.
# Every wait polls a condition under a deadline.
set -euo pipefail
build=$1 facts=$2 seed=$3 shots=$4 pattern=$5 kind=$6

work=$(mktemp -d)
prefix="$work/prefix"
config="$work/home/.config"
program_pid=""
clip_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$clip_pid" ] || kill "$clip_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke test: $*" >&2
  if [ -s "$work/stderr" ]; then
    echo "--- the program's last error output:" >&2
    tail -n 30 "$work/stderr" >&2
  fi
  mkdir -p "$shots" && import -window root "$shots/smoke_failure.png" 2>/dev/null || true
  exit 1
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.2 s until it succeeds; fails the
# test naming WHAT after SECONDS, or at once when the program has ended.
wait_until() {
  local seconds=$1 what=$2
  local deadline=$((SECONDS + seconds))
  shift 2
  until "$@"; do
    program_running || fail "the program ended while waiting for $what"
    ((SECONDS < deadline)) || fail "no $what within $seconds s"
    sleep 0.2
  done
}

# The clipboard's PNG into FILE; false when it offers none or its owner does not answer within
# 20 s (a busy program answers only when it is back).
read_clipboard() { timeout 20 xclip -o -selection clipboard -t image/png >"$1" 2>/dev/null && [ -s "$1" ]; }

# "WIDTH HEIGHT SEAM_H SEAM_V MEAN_R MEAN_G MEAN_B" of an image file (empty when unreadable).
image_facts() { "$facts" "$1" 2>/dev/null || true; }

is_size_1024() { [[ "$(image_facts "$1")" == "1024 1024 "* ]]; }

# True when FILE holds a 1024 x 1024 PNG read from the clipboard that differs from OTHER.
clipboard_1024_differs_from() { read_clipboard "$1" && is_size_1024 "$1" && ! cmp -s "$1" "$2"; }

# Ctrl+C, then true when the clipboard holds a 1024 x 1024 picture other than OTHER.
copy_gives_new_1024() {
  xdotool key ctrl+c
  clipboard_1024_differs_from "$1" "$2"
}

seam_in_range() {  # seam ratios of FILE between 0.6 and 1.6 both ways
  awk '{ exit !($3 >= 0.6 && $3 <= 1.6 && $4 >= 0.6 && $4 <= 1.6) }' <<<"$(image_facts "$1")"
}

# Answers No once to each save question (the pointer over the question: keys go where it
# is); true when the program has ended.
answered=""
answer_no_until_exit() {
  local window name
  for window in $(xdotool search --onlyvisible --name '^Save' 2>/dev/null || true); do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    case " $answered " in *" $window "*) continue ;; esac
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key alt+n
    echo "answered No to \"$name\""
    answered+=" $window"
  done
  ! program_running
}

mkdir -p "$shots" "$config/QuiltoraApp2" "$work/home/.local/share" "$work/home/.cache"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -x "$prefix/bin/Quiltora" ] || fail "no bin/Quiltora in the installed tree"
[ -f "$prefix/lib/Quiltora2.so" ] || fail "no plug-in lib/Quiltora2.so in the installed tree"
desktop-file-validate "$prefix/share/applications/quiltora.desktop" || fail "the desktop entry does not validate"
[[ "$(image_facts "$prefix/share/icons/hicolor/48x48/apps/quiltora.png")" == "48 48 "* ]] ||
  fail "no 48 x 48 icon installed"
# The 3D preview logs where its assets came from when the user created its log file.
: >"$config/QuiltoraApp2/quiltora3d.log"

# The fonts' own caches, and what GTK allocates through GLib and keeps (the window tests
# suppress the same), are not the program's leaks (LeakSanitizer builds only): GTK drops,
# without freeing it, the copy of a large clipboard image whose reader stopped part-way. The
# count of what was suppressed is not the program's output.
printf 'leak:libfontconfig.so\nleak:libglib-2.0.so\n' >"$work/lsan.supp"
env -u QUILTORA_BASE_DIR HOME="$work/home" XDG_CONFIG_HOME="$config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
  GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0 LIBGL_ALWAYS_SOFTWARE=1 \
  LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  "$prefix/bin/Quiltora" >"$work/stdout" 2>"$work/stderr" &
program_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quiltora' | head -n 1) ||
  fail "no Quiltora window within 60 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X top=$Y
echo "main window $WIDTH x $HEIGHT at ($X, $Y)"
xdotool mousemove --sync $((left + WIDTH / 2)) $((top + HEIGHT / 2))

# The start texture, copied out: what the generated one must differ from.
: >"$work/none.png"
wait_until 30 "start texture on the clipboard after Ctrl+C" copy_gives_new_1024 "$work/start.png" "$work/none.png"

xclip -quiet -selection clipboard -t image/png -i "$seed" 2>/dev/null &
clip_pid=$!
seed_on_clipboard() { read_clipboard "$work/offered.png" && cmp -s "$work/offered.png" "$seed"; }
wait_until 20 "seed on the clipboard" seed_on_clipboard

# Paste as seed and generate. While the generation runs, Copy is disabled and the clipboard
# keeps the seed; afterwards Ctrl+C puts the new texture there. A copy of the start texture
# means no generation ran.
xdotool key ctrl+v key ctrl+g
generated() {
  copy_gives_new_1024 "$work/texture.png" "$work/start.png" && return 0
  if cmp -s "$work/texture.png" "$work/start.png"; then fail "Ctrl+V, Ctrl+G generated nothing"; fi
  return 1
}
wait_until 180 "generated texture" generated
echo "texture: $(image_facts "$work/texture.png") (width height seam_h seam_v mean rgb)"
seam_in_range "$work/texture.png" || fail "the generated texture does not tile (seam ratios outside 0.6-1.6)"
seam_in_range "$seed" && fail "the tiling check cannot tell: the seed photograph passes it too"
cp "$work/texture.png" "$shots/smoke_texture.png"
import -window root "$shots/smoke_texture_tab.png"

# The full-screen preview: over the whole display, left by any key pressed after it opened.
preview=""
preview_shown() {
  preview=$(xdotool search --onlyvisible --name '^Press any key' 2>/dev/null | head -n 1) && [ -n "$preview" ]
}
preview_gone() { ! preview_shown; }
preview_covers_display() {
  local X Y WIDTH HEIGHT SCREEN WINDOW display_width display_height
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  read -r display_width display_height <<<"$(xdotool getdisplaygeometry)"
  ((X <= 0 && Y <= 0 && X + WIDTH >= display_width && Y + HEIGHT >= display_height)) ||
    fail "the full-screen preview covers $WIDTH x $HEIGHT at ($X, $Y) of a $display_width x $display_height display"
}
for key in Escape space q; do
  xdotool key ctrl+l
  wait_until 30 "the full-screen preview after Ctrl+L" preview_shown
  preview_covers_display
  [ "$key" != Escape ] || import -window root "$shots/smoke_full_screen.png"
  preview_shown || fail "the release of Ctrl+L closed the full-screen preview"
  xdotool key "$key"
  wait_until 20 "return from the full-screen preview after the key $key" preview_gone
done

# put_on_clipboard FILE: offers FILE's PNG on the clipboard until the next owner takes over.
put_on_clipboard() {
  [ -z "$clip_pid" ] || kill "$clip_pid" 2>/dev/null || true
  xclip -quiet -selection clipboard -t image/png -i "$1" 2>/dev/null &
  clip_pid=$!
  offered() { read_clipboard "$work/offered.png" && cmp -s "$work/offered.png" "$1"; }
  wait_until 20 "$1 on the clipboard" offered "$1"
}
# Thin seeds reach every size of the seed analysis' transform; 16384 x 10 after 2000 x 10 once
# froze the window and corrupted the heap. The window's thread takes the keys in turn: the
# texture is on the clipboard once the paste before its Ctrl+C is over.
texture_copied() { read_clipboard "$work/copied.png" && cmp -s "$work/copied.png" "$work/texture.png"; }
for shape in 2000x10 16384x10 8192x10 12000x10 1x16384 16384x1; do
  "$pattern" "${shape%x*}" "${shape#*x}" "$work/thin.png" || fail "cannot make a $shape seed"
  put_on_clipboard "$work/thin.png"
  xdotool key ctrl+v key ctrl+c
  wait_until 30 "the window back after pasting a $shape seed" texture_copied
done
import -window root "$shots/smoke_thin_seeds.png"
# One column more than the largest texture: the seed message, and no seed.
"$pattern" 16385 10 "$work/thin.png" || fail "cannot make a 16385 x 10 seed"
put_on_clipboard "$work/thin.png"
xdotool key ctrl+v
refusal_shown() { box=$(xdotool search --onlyvisible --name '^Error loading seed image$' 2>/dev/null | head -n 1) && [ -n "$box" ]; }
wait_until 30 "the seed message for a 16385 x 10 paste" refusal_shown
import -window root "$shots/smoke_seed_refused.png"
press_return_over() {  # WINDOW: the pointer over its middle, then Return
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Return
}
press_return_over "$box"
refusal_gone() { ! refusal_shown; }
wait_until 20 "the seed message to close" refusal_gone
xdotool mousemove --sync $((left + WIDTH / 2)) $((top + HEIGHT / 2)) key ctrl+c
wait_until 30 "the window back after the refused paste" texture_copied

# An empty image on the clipboard (no bytes offered as image/png): the message of a damaged
# seed, never the toolkit's assertion box; the window carries on.
: >"$work/empty.png"
kill "$clip_pid" 2>/dev/null || true
xclip -quiet -selection clipboard -t image/png -i "$work/empty.png" 2>/dev/null &
clip_pid=$!
empty_offered() {
  timeout 20 xclip -o -selection clipboard -t image/png >"$work/offered.png" 2>/dev/null && [ ! -s "$work/offered.png" ]
}
wait_until 20 "an empty image on the clipboard" empty_offered
xdotool key ctrl+v
wait_until 30 "the seed message for an empty clipboard image" refusal_shown
import -window root "$shots/smoke_empty_clipboard_refused.png"
press_return_over "$box"
wait_until 20 "the seed message to close" refusal_gone
xdotool mousemove --sync $((left + WIDTH / 2)) $((top + HEIGHT / 2)) key ctrl+c
wait_until 30 "the window back after the empty paste" texture_copied

# The 3D tab's label lies right of the texture tab's, below the menu bar; clicking it moves
# the focus into the tab, whose Ctrl+C copies the current map (the normal map). A text on the
# clipboard first: the texture coming back would mean the menu's Copy Texture ran instead.
echo "no picture" | xclip -quiet -selection clipboard -t text/plain 2>/dev/null &
clip_pid=$!
text_on_clipboard() { [ "$(xclip -o -selection clipboard -t text/plain 2>/dev/null)" = "no picture" ]; }
wait_until 20 "text on the clipboard" text_on_clipboard
xdotool mousemove --sync $((left + 160)) $((top + 43)) click 1
xdotool key ctrl+c
map_copied() {
  read_clipboard "$work/normal.png" || return 1
  cmp -s "$work/normal.png" "$work/texture.png" && fail "Ctrl+C on the 3D tab copied the texture"
  is_size_1024 "$work/normal.png"
}
wait_until 90 "map on the clipboard after Ctrl+C on the 3D tab" map_copied
echo "normal map: $(image_facts "$work/normal.png")"
awk '{ exit !($7 > $5 + 60 && $7 > $6 + 60) }' <<<"$(image_facts "$work/normal.png")" ||
  fail "what the 3D tab copied is not a normal map (blue must dominate)"
cp "$work/normal.png" "$shots/smoke_normal_map.png"
import -window root "$shots/smoke_3d_tab.png"

# The map can reach the clipboard before the preview has set itself up and logged its assets.
assets_logged() { grep -qF "$prefix/share/quiltora/assets" "$config/QuiltoraApp2/quiltora3d.log"; }
wait_until 30 "log of the 3D preview reading its assets from $prefix/share/quiltora" assets_logged

xdotool mousemove --sync $((left + WIDTH / 2)) $((top + HEIGHT / 2)) key ctrl+q
deadline=$((SECONDS + 60))
until answer_no_until_exit; do
  ((SECONDS < deadline)) || fail "the program did not exit within 60 s of Ctrl+Q"
  sleep 0.2
done
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program exited with $status"

settings="$config/QuiltoraApp2/QuiltoraApp2 Preferences"
for key in WindowPosX WindowPosY WindowWidth WindowHeight; do
  grep -q "^$key=[0-9-]" "$settings" || fail "no $key in $settings"
done
if grep -E "assert .* failed|AddressSanitizer|LeakSanitizer|runtime error" "$work/stderr" >&2; then
  fail "the program reported errors"
fi
[ -s "$work/stderr" ] && fail "the program wrote on standard error"
if [ "$kind" != debug ] && [ -s "$work/stdout" ]; then
  head -n 30 "$work/stdout" >&2
  fail "the program wrote on standard output"
fi
echo "smoke test passed"
