# Shared by the window measurements; sourced, inside an x-session.

# The wall clock in microseconds, read without starting a process.
now_us() { echo "${EPOCHREALTIME/./}"; }

# The tests' window helpers: windows, wait_windows, wait_exit, fail and the X server's start.
# shellcheck source=../tests/x-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/x-lib.sh"
# Timings poll as fast as xdotool answers (a few ms a look), not every tenth of a second.
x_poll=0

# shown_windows N: waits until N windows with the game's caption are shown, then prints their ids.
shown_windows() {
  wait_windows "$1" 10
  windows
}

# start_gobix BUILD [DIR]: starts BUILD/gobix in DIR (default BUILD), silent, and sets $gobix to
# its process id.
start_gobix() {
  local program=$1/gobix
  (cd "${2:-$1}" && SDL_AUDIODRIVER=dummy exec "$program") &
  # shellcheck disable=SC2034  # read by the scripts that source this
  gobix=$!
}

# threads: one line a thread of $gobix: its group (main, audio, other), its run time in ns and
# its wake-ups (voluntary context switches).
threads() {
  local t group run wakeups
  for t in "/proc/$gobix"/task/*; do
    case "${t##*/}:$(<"$t/comm")" in
      "$gobix":*) group=main ;;
      *:SDLAudio*) group=audio ;;
      *) group=other ;;
    esac
    read -r run _ <"$t/schedstat"
    wakeups=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status")
    echo "${t##*/} $group $run $wakeups"
  done 2>/dev/null || true
}

# thread_figures BEFORE AFTER T0 T1 PREFIX: from two `threads` listings taken at times T0 and T1 (s),
# each group's CPU use and wake-ups per second, as "PREFIXGROUP_thread_cpu_percent" and
# "PREFIXGROUP_thread_wakeups_per_s", and all threads' wake-ups as "PREFIXwakeups_per_s". A thread
# that started meanwhile counts from zero; one that ended is left out.
thread_figures() {
  join -a 2 -e 0 -o 2.2,1.3,2.3,1.4,2.4 <(sort <<<"$1") <(sort <<<"$2") |
    awk -v t0="$3" -v t1="$4" -v prefix="$5" '{ run[$1] += $3 - $2; woken[$1] += $5 - $4; all += $5 - $4 }
      END {
        wall = t1 - t0
        for (g in run) printf "%s%s_thread_cpu_percent %.3f\n%s%s_thread_wakeups_per_s %.0f\n", prefix, g, run[g] / 1e7 / wall, prefix, g, woken[g] / wall
        printf "%swakeups_per_s %.0f\n", prefix, all / wall
      }' | sort
}
