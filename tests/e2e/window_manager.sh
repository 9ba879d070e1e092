# Starts openbox in the X server of $DISPLAY and returns once it manages
# windows, with its pid in wm_pid: openbox names itself
# (_NET_SUPPORTING_WM_CHECK) before it is ready, and runs its --startup
# command once it is. Status 1 where it is not ready within 20 s, or ends.
# Sourced, not run. Usage: start_openbox [OPENBOX_OPTION...]
start_openbox() {
    local ready
    ready=$(mktemp -d)
    openbox --startup "touch $ready/ready" "$@" >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 400); do
        [ -e "$ready/ready" ] && { rm -rf "$ready"; return 0; }
        kill -0 $wm_pid 2>/dev/null || break
        sleep 0.05
    done
    rm -rf "$ready"
    echo "FAIL: openbox was not ready to manage windows within 20 s" >&2
    return 1
}
