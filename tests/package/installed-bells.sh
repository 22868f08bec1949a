# The installed bell as two fresh ordinary accounts would run it, at the same time, each with its own
# display and sound server: the first start makes each one's timetable, a session imported with
# vesmora-db (no folder named) rings and is heard at that account's sound server, and each history holds
# it. Sourced by check-package.sh once the package is installed; needs root (useradd, runuser).

VESMORA_BELL_USERS=(vesmora-pkg-a vesmora-pkg-b)

vesmora_installed_bells_cleanup() {
    local user
    for user in "${VESMORA_BELL_USERS[@]}"; do
        if id "$user" >/dev/null 2>&1; then
            pkill -KILL -u "$user" 2>/dev/null || true
            # The processes are gone once pkill has no more to find.
            local tries=0
            while pgrep -u "$user" >/dev/null 2>&1 && [ $tries -lt 50 ]; do
                tries=$((tries + 1))
                sleep 0.1
            done
            userdel -r "$user" >/dev/null 2>&1 || true
        fi
    done
    if [ -n "${VESMORA_BELLS_DIR:-}" ]; then
        rm -rf "$VESMORA_BELLS_DIR"
    fi
}

# Runs a command as the user, in that user's session of this check.
vesmora_as() {
    local user=$1
    shift
    local home
    home=$(getent passwd "$user" | cut -d: -f6)
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" USER="$user" LANG=C.UTF-8 TZ="${TZ:-UTC}" \
        XDG_RUNTIME_DIR="$VESMORA_BELLS_DIR/$user/runtime" DISPLAY="$(cat "$VESMORA_BELLS_DIR/$user/display")" "$@"
}

vesmora_wait_for() {
    local what=$1 limit=$2
    shift 2
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ $tries -gt $((limit * 10)) ]; then
            echo "check-package: $what did not happen within $limit s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# An account with its own X server, window manager and sound server with a null sink.
vesmora_start_account() {
    local user=$1
    useradd --create-home --shell /bin/bash "$user" || return 1
    local dir="$VESMORA_BELLS_DIR/$user"
    mkdir -p "$dir"
    chmod 755 "$dir"
    install -d -m 0700 -o "$user" -g "$user" "$dir/runtime"
    local display=120
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    echo ":$display" >"$dir/display"
    runuser -u "$user" -- Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    vesmora_wait_for "Xvfb :$display for $user" 10 test -e "/tmp/.X11-unix/X$display" || return 1
    vesmora_as "$user" openbox >"$dir/openbox.log" 2>&1 &
    vesmora_as "$user" pulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-target="file:$dir/runtime/pulse.log" \
        -L module-native-protocol-unix -L "module-null-sink sink_name=bell" -L module-always-sink
    vesmora_wait_for "PulseAudio for $user" 10 vesmora_as "$user" pactl info >/dev/null 2>&1 || return 1
    vesmora_as "$user" pactl set-default-sink bell || return 1
}

# The installed bell started by the account; its first start makes the account's timetable.
vesmora_start_bell() {
    local user=$1 home
    home=$(getent passwd "$user" | cut -d: -f6)
    vesmora_as "$user" vesmora >"$VESMORA_BELLS_DIR/$user/bell.log" 2>&1 &
    echo $! >"$VESMORA_BELLS_DIR/$user/bell.pid"
    vesmora_wait_for "the timetable of $user" 30 test -s "$home/.local/share/vesmora/jadual.ab" || {
        sed 's/^/  bell: /' "$VESMORA_BELLS_DIR/$user/bell.log" >&2
        return 1
    }
    local mode
    mode=$(stat -c %a "$home/.local/share/vesmora/jadual.ab")
    if [ "$mode" != 600 ]; then
        echo "check-package: $user's timetable is mode $mode, not 600" >&2
        return 1
    fi
}

# One session a little ahead, imported with vesmora-db into the folder the program uses.
vesmora_import_session() {
    local user=$1 start=$2 home
    home=$(getent passwd "$user" | cut -d: -f6)
    local day
    day=$(LC_ALL=C date +%a | tr '[:lower:]' '[:upper:]')
    printf 'TheDay,SesStart,SesStop,Activity,Tone1,Tone2,Media,TXT,WAV,MP3\n%s,%s,,Assembly of %s,DoorBell1,DoorBell2,T,Assembly.,,\n' \
        "$day" "$start" "$user" >"$home/week.csv"
    chown "$user:" "$home/week.csv"
    vesmora_as "$user" vesmora-db import week.csv >/dev/null || return 1
}

vesmora_check_installed_bells() {
    VESMORA_BELLS_DIR=$(mktemp -d /tmp/vesmora-bells.XXXXXX)
    chmod 755 "$VESMORA_BELLS_DIR"
    local user
    for user in "${VESMORA_BELL_USERS[@]}"; do
        vesmora_start_account "$user" || return 1
    done
    # Both bells run at once: one account's bell never stops another's.
    for user in "${VESMORA_BELL_USERS[@]}"; do
        vesmora_start_bell "$user" || return 1
    done
    # Not across midnight, where the day's sessions are read anew.
    while [ "$(date +%H%M)" = 2359 ]; do
        sleep 5
    done
    local start
    start=$(date -d '+15 seconds' +%H:%M:%S)
    for user in "${VESMORA_BELL_USERS[@]}"; do
        (cd "$(getent passwd "$user" | cut -d: -f6)" && vesmora_import_session "$user" "$start") || return 1
        vesmora_as "$user" parec -d bell.monitor --format=s16le --rate=44100 --channels=1 \
            >"$VESMORA_BELLS_DIR/$user/heard.raw" 2>/dev/null &
        echo $! >"$VESMORA_BELLS_DIR/$user/parec.pid"
    done
    # The two tones with their seconds, and some time to spare.
    sleep $(($(date -d "$start" +%s) - $(date +%s) + 12))
    local failed=0
    for user in "${VESMORA_BELL_USERS[@]}"; do
        kill "$(cat "$VESMORA_BELLS_DIR/$user/parec.pid")" 2>/dev/null || true
        local peak
        peak=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$VESMORA_BELLS_DIR/$user/heard.raw" -n stat 2>&1 |
            awk '/Maximum amplitude/ { print $3 }')
        if ! awk -v peak="${peak:-0}" 'BEGIN { exit !(peak > 0.05) }'; then
            echo "check-package: $user's bell was not heard at $start (peak ${peak:-none})" >&2
            sed 's/^/  bell: /' "$VESMORA_BELLS_DIR/$user/bell.log" >&2 || true
            failed=1
        fi
        echo "check-package: $user's bell heard at its sound server, peak $peak"
        local history
        history=$(vesmora_as "$user" vesmora-db history)
        grep -F "Assembly of $user" <<<"$history" | sed "s/^/check-package: $user's history: /"
        if ! grep -q ",Assembly of $user,rang," <<<"$history"; then
            echo "check-package: $user's history has no ring of the session at $start:" >&2
            echo "$history" >&2
            failed=1
        fi
    done
    for user in "${VESMORA_BELL_USERS[@]}"; do
        kill "$(cat "$VESMORA_BELLS_DIR/$user/bell.pid")" 2>/dev/null || true
    done
    return $failed
}
