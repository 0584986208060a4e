# The page of make web, unpacked from its zip, served on 127.0.0.1 as a
# school's server would serve it (tests/web/serve.py, which logs the paths
# asked for in $work/requests) and driven in a browser through WebDriver by
# tests/web/page.py, for the browser checks; sourced, not run. Needs $work
# (tests/xserver.sh's open_session), $here (this folder) and a fail function.

# Unpacks the zip $2 into $work/site ($site is the page's folder), serves it
# ($server_pid, $url) and starts the driver of the browser $1 ($driver_pid);
# both end with the session.
start_page_session() {
    mkdir "$work/site"
    (cd "$work/site" && unzip -q "$2")
    site=$work/site/Pinnuvo
    [ -f "$site/index.html" ] || fail "the zip holds no Pinnuvo/index.html"
    "$here/serve.py" "$site" --log "$work/requests" >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    within 20 test -s "$work/server.out" || fail "the web server did not start: $(cat "$work/server.err")"
    url=$(head -n 1 "$work/server.out")
    coproc driver { exec python3 "$here/page.py" "$1" "$url" 2>"$work/driver.err"; }
    driver_pid=$driver_PID
    trap end_page_session EXIT
    local ready
    ready=$(read -r -t 120 line <&"${driver[0]}" && echo "$line") ||
        fail "the browser did not start: $(tail -n 5 "$work/driver.err")"
    [ "$ready" = "ok ready" ] || fail "the browser did not start: $ready"
}

end_page_session() {
    [ -z "${driver_pid:-}" ] || kill "$driver_pid" 2>/dev/null || true
    [ -z "${server_pid:-}" ] || kill "$server_pid" 2>/dev/null || true
    end_session
}

# Sends a command to the page's driver and prints its answer; fails on an
# error or when the driver ends.
page() {
    local answer
    echo "$*" >&"${driver[1]}" || fail "the browser's driver has ended: $(tail -n 5 "$work/driver.err")"
    read -r -t 180 answer <&"${driver[0]}" || fail "no answer from the browser's driver to: $*"
    case $answer in
    ok*) echo "${answer#ok }" ;;
    *) fail "$* — $answer" ;;
    esac
}

# Waits until the windows' captions, frontmost last, read $1.
windows_are() {
    local deadline=$((SECONDS + 60)) windows
    while [ "$SECONDS" -lt "$deadline" ]; do
        windows=$(page windows)
        [ "$(sed 's/[^ ]*://g' <<<"$windows")" = "$1" ] && return 0
        sleep 0.2
    done
    echo "the windows are $windows, not $1" >&2
    return 1
}
