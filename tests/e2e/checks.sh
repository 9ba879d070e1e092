# What the end-to-end scripts report with: a line "ok: ..." or "FAIL: ..."
# for each check, then a summary and the exit status. Sourced, not run.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
finish() {
    [ $failures -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
    exit $((failures > 0))
}
