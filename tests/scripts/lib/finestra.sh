# Helpers shared by the scripts that drive the real window under Xvfb; sourced inside the
# X session. Background processes are recorded in pids and ended on exit.
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

titles() { wmctrl -l 2>/dev/null | awk '{ $1 = $2 = $3 = ""; sub(/^ +/, ""); print }'; }
# wait_for SECONDS COMMAND...: true as soon as the command succeeds.
wait_for() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}
