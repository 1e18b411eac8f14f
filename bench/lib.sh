# Shared by the window measurements; sourced, inside an x-session.

# The wall clock in microseconds, read without starting a process.
now_us() { echo "${EPOCHREALTIME/./}"; }

# The visible windows with the game's caption, one id a line.
game_windows() { xdotool search --onlyvisible --name '^Kilto Club 1996$' 2>/dev/null || true; }

# wait_windows N: polls as fast as xdotool answers (a few ms a look) until N windows with the
# caption are shown, then prints their ids; fails after 10 s.
wait_windows() {
  local deadline=$(($(now_us) + 10000000)) ids
  while (($(now_us) < deadline)); do
    mapfile -t ids < <(game_windows)
    if ((${#ids[@]} == $1)); then
      printf '%s\n' "${ids[@]}"
      return 0
    fi
  done
  echo "bench: expected $1 window(s) named 'Kilto Club 1996'" >&2
  return 1
}

# start_gobix BUILD: starts BUILD/gobix from BUILD, silent, and sets $gobix to its process id.
start_gobix() {
  (cd "$1" && SDL_AUDIODRIVER=dummy exec ./gobix) &
  # shellcheck disable=SC2034  # read by the scripts that source this
  gobix=$!
}

# wait_gone PID: waits up to 5 s for the process to end, then kills it.
wait_gone() {
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || { wait "$1" || true; return 0; }
    sleep 0.1
  done
  kill "$1" 2>/dev/null || true
  echo "bench: the program did not end on Escape" >&2
  return 1
}
