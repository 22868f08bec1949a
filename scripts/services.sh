# The real services the tests use, on a machine without screen or sound card:
# PulseAudio with a null sink as the default output, a microphone (what a test plays into a
# second null sink, "vesmora_mic", comes out of the default input), and an X server (Xvfb).

vesmora_start_services() {
    VESMORA_SERVICES_DIR=$(mktemp -d /tmp/vesmora-services.XXXXXX)
    export XDG_RUNTIME_DIR="$VESMORA_SERVICES_DIR/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
    export PULSE_STATE_PATH="$VESMORA_SERVICES_DIR/pulse-state"

    # As root PulseAudio runs only as a per-user daemon with no stored configuration.
    pulseaudio --system=false -n --daemonize=yes --exit-idle-time=-1 --log-target="file:$VESMORA_SERVICES_DIR/pulse.log" \
        -L module-native-protocol-unix \
        -L "module-null-sink sink_name=vesmora_null sink_properties=device.description=VesmoraNull" \
        -L "module-null-sink sink_name=vesmora_mic sink_properties=device.description=VesmoraMicrophone" \
        -L "module-remap-source source_name=vesmora_microphone master=vesmora_mic.monitor" \
        -L module-always-sink
    local tries=0
    until pactl info >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ]; then
            echo "PulseAudio did not start; its log:" >&2
            cat "$VESMORA_SERVICES_DIR/pulse.log" >&2 || true
            return 1
        fi
        sleep 0.1
    done
    pactl set-default-sink vesmora_null
    # Qt lists no monitor among the inputs; the remapped source is an ordinary one, in real time.
    pactl set-default-source vesmora_microphone
    export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"

    local display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    # -noreset: the server would reset whenever its last client goes, refusing whoever connects meanwhile.
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$VESMORA_SERVICES_DIR/xvfb.log" 2>&1 &
    VESMORA_XVFB_PID=$!
    tries=0
    until [ -e "/tmp/.X11-unix/X$display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ] || ! kill -0 "$VESMORA_XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start; its log:" >&2
            cat "$VESMORA_SERVICES_DIR/xvfb.log" >&2 || true
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$display"
}

vesmora_stop_services() {
    if [ -n "${VESMORA_XVFB_PID:-}" ]; then
        kill "$VESMORA_XVFB_PID" 2>/dev/null || true
        wait "$VESMORA_XVFB_PID" 2>/dev/null || true
    fi
    pulseaudio --kill 2>/dev/null || true
    # The daemon ends after the kill returns; its files go once it is gone.
    local tries=0
    while pulseaudio --check 2>/dev/null && [ $tries -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    if [ -n "${VESMORA_SERVICES_DIR:-}" ]; then
        rm -rf "$VESMORA_SERVICES_DIR" || true
    fi
}
