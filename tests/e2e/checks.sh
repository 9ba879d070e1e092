# What the end-to-end scripts report with: a line "ok: ..." or "FAIL: ..."
# for each check, then a summary and the exit status. Sourced, not run.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
# Waits up to $1 tenths of a second for the command after it to succeed.
within() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
finish() {
    [ $failures -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
    exit $((failures > 0))
}
# A start against what its row expects: "window" (one came up) or
# "status 1" with one line on stderr; and the first line of stderr, beside
# Qt's own about XDG_RUNTIME_DIR ("" for any). Where Qt versions say one
# thing in other words, LINE lists each, separated by ";;".
# Usage: judge_start WHAT EXPECT LINE STATUS WINDOW STDERR_FILE [SUFFIX]
judge_start() {
    local what=$1 expect=$2 line=$3 status=$4 window=$5 err=$6 suffix=${7:-} first
    first=$(grep -v '^QStandardPaths' "$err" | head -1)
    case ";;$line;;" in *";;$first;;"*) line=$first ;; esac
    if [ "$expect" = window ] && [ -z "$window" ]; then
        fail "$what: no window (status $status)"; cat "$err"
    elif [ "$expect" = "status 1" ] && [ "$status" != 1 ]; then
        fail "$what: status $status, not 1"; cat "$err"
    elif [ -n "$line" ] && [ "$first" != "$line" ]; then
        fail "$what: stderr reads '$first', not '$line'"
    elif [ "$expect" = "status 1" ] && [ "$(wc -l <"$err")" != 1 ]; then
        fail "$what: $(wc -l <"$err") lines on stderr, not one"; cat "$err"
    else
        echo "ok: $what: $expect$suffix${line:+, '$first'}"
    fi
}
