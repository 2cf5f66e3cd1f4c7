#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own. The server chooses a free display number
# itself (-displayfd), so tests started in parallel never share a display, clipboard or focus.
# A command still running after QUILTORA_TEST_DEADLINE seconds (default 200; two runs stay below
# CTest's limit) is reported with what each of its threads waits on, then killed. When its tests
# had all ended by then (GoogleTest wrote its result file), the hang was in the process's exit,
# where the sanitizer runtime's leak check or the toolkit's clean-up runs: the command is run
# once more, its result then standing. A hang inside a test is a failure.
set -u

# Prints the process, its children and every thread's state and wait channel.
report_stuck() {
  local pid=$1 what=$2 child
  echo "run_on_xvfb: $what (pid $pid) has not ended" >&2
  for child in "$pid" $(ps -o pid= --ppid "$pid" 2>/dev/null); do
    ps -L -o pid,tid,stat,wchan:32,etimes,comm -p "$child" >&2 2>/dev/null
  done
}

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

# Runs the command once; returns its exit status, or 200 when it hung after its tests ended.
run_once() {
  local result program
  result=$(mktemp -u --suffix=.json)
  DISPLAY=":$display" GTEST_OUTPUT="json:$result" "$@" &
  program=$!
  local deadline=$((SECONDS + ${QUILTORA_TEST_DEADLINE:-200}))
  while kill -0 "$program" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
  if kill -0 "$program" 2>/dev/null; then
    report_stuck "$program" "$1"
    pkill -KILL -P "$program" 2>/dev/null
    kill -KILL "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    if [ -s "$result" ]; then
      rm -f "$result"
      return 200
    fi
    return 124
  fi
  wait "$program"
  local status=$?
  rm -f "$result"
  return $status
}

run_once "$@"
status=$?
if ((status == 200)); then
  echo "run_on_xvfb: the tests had ended, so the hang was at exit; running the command again" >&2
  run_once "$@"
  status=$?
  ((status == 200)) && status=124
fi

# The server gets ten seconds to end on its own.
kill "$server" 2>/dev/null
for _ in $(seq 1 200); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$server" 2>/dev/null; then
  report_stuck "$server" Xvfb
  kill -KILL "$server" 2>/dev/null
fi
wait "$server" 2>/dev/null
exit $status
