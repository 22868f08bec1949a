# Shared by ./run, ./test and ./bench: the Debian packages the project needs, installed when missing.

VESMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What the program uses at run time beyond the libraries: GStreamer's decoders and PulseAudio output for Qt
# Multimedia's GStreamer backend (which libqt6multimedia6 itself holds), the speech engine, and the
# desktop's alert sound. The web engine's helper process and data come with libqt6webenginewidgets6.
VESMORA_RUNTIME_PACKAGES=(
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    qt6-speech-flite-plugin
    sound-theme-freedesktop libpulse0 libsndfile1
    libflite1
    libqt6sql6-psql
    # Qt's own dialogs in the user's language where Qt has one (none for Malay or Indonesian in 6.4).
    qt6-translations-l10n
)

VESMORA_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config clang-format libxcb1-dev libxcb-xinput-dev libsm-dev libice-dev
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
    qt6-multimedia-dev qt6-speech-dev qt6-webengine-dev
    libsqlcipher-dev libpulse-dev libsndfile1-dev libpq-dev
    flite1-dev
    libgtest-dev libgmock-dev googletest
    lame librsvg2-bin
    "${VESMORA_RUNTIME_PACKAGES[@]}"
)

# What ./package needs beyond the build: dpkg-shlibdeps and file for CPack's dependency list, and the
# checkers of the package, its menu entry and its AppStream data.
VESMORA_PACKAGE_PACKAGES=(
    dpkg-dev file lintian desktop-file-utils appstream man-db
)

VESMORA_TEST_PACKAGES=(
    pulseaudio pulseaudio-utils sox xvfb xauth xdotool imagemagick x11-utils trayer libglib2.0-bin
    openbox wmctrl
    postgresql-15
    "${VESMORA_PACKAGE_PACKAGES[@]}"
)

vesmora_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds into the folder given; further arguments go to cmake. VESMORA_JOBS caps the
# parallel jobs on a shared machine.
vesmora_build() {
    local dir=$1
    shift
    cmake -S "$VESMORA_ROOT" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "${VESMORA_JOBS:-$(nproc)}"
}
