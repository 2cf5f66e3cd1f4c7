#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own. The server chooses a free display number
# itself (-displayfd), so tests started in parallel never share a display, clipboard or focus.
set -u
log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$log" 2>/dev/null &
server=$!
display=""
for _ in $(seq 1 300); do  # up to 30 s for the server to report its display
  display=$(tr -dc '0-9' <"$log")
  [ -n "$display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
rm -f "$log"
if [ -z "$display" ]; then
  echo "run_on_xvfb: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
