#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own. The server chooses a free display number
# itself (-displayfd), so commands started in parallel never share a display, clipboard or focus.
# Its screen is QUILTORA_XVFB_SCREEN (width x height x depth, default 1280x1024x24).
# The command runs in a session of its own, and it has ended only when every process of that
# session has: a process it leaves behind (a child, or the leak checker's tracer) would keep
# the output pipe open and the caller waiting. A command still running after
# QUILTORA_TEST_DEADLINE seconds (default 540, below CTest's limit), or leaving a process behind,
# has hung: each thread of its processes is reported with its state, wait channel and native
# stack, the processes are killed and the run fails.
set -u

# Prints each process's threads: state and wait channel, then every thread's stack.
report_stuck() {
  local what=$1 pid
  shift
  for pid in "$@"; do
    echo "run_on_xvfb: $what: pid $pid has not ended" >&2
    ps -L -o pid,tid,stat,wchan:32,etimes,args -p "$pid" >&2 2>/dev/null
    if command -v gdb >/dev/null; then
      timeout 60 gdb -batch -nx -p "$pid" -ex "thread apply all bt" </dev/null >&2 2>&1
    fi
  done
}

log=$(mktemp)
# The server's output goes nowhere: it (or a keymap compiler it starts) must not hold the
# caller's output pipe open.
Xvfb -displayfd 3 -screen 0 "${QUILTORA_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$log" >/dev/null 2>&1 &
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

DISPLAY=":$display" setsid "$@" &
program=$!
sleep "${QUILTORA_TEST_DEADLINE:-540}" &
timer=$!
ended=""
wait -n -p ended "$program" "$timer"
status=$?
if [ "$ended" = "$program" ]; then
  kill "$timer" 2>/dev/null
  left=$(pgrep -s "$program")
  if [ -n "$left" ]; then
    report_stuck "$1 ended, leaving a process of its session" $left
    pkill -KILL -s "$program"
    status=124
  fi
else
  report_stuck "$1 is still running after the deadline" $(pgrep -s "$program")
  pkill -KILL -s "$program"
  status=124
fi
wait "$timer" "$program" 2>/dev/null

# The server gets ten seconds to end on its own.
kill "$server" 2>/dev/null
for _ in $(seq 1 200); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$server" 2>/dev/null; then
  report_stuck Xvfb "$server"
  kill -KILL "$server" 2>/dev/null
fi
exit $status
