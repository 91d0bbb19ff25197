# Sourced by the other scripts: installing what is missing, fetching JUCE and building.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fetched_juce=$root/.deps/juce
release_module=$root/build/release/Vimbo_artefacts/Release/VST3/Vimbo.vst3

build_packages=(
    g++ cmake ninja-build ccache pkgconf dpkg-dev xz-utils
    libfreetype-dev libfontconfig-dev libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
    libxinerama-dev libxrandr-dev libxrender-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libbenchmark-dev
)
display_packages=(xvfb xauth fonts-dejavu-core)

fail() {
    printf '%s\n' "$@" >&2
    exit 1
}

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Takes Debian package names. A system without apt has to bring its own equivalents.
install_packages() {
    if ! command -v apt-get >/dev/null; then
        [[ -n ${VIMBO_SKIP_INSTALL:-} ]] || fail \
            "This system has no apt. Install its equivalents of these Debian packages:" "  $*" \
            "Then run this again with VIMBO_SKIP_INSTALL=1 and VIMBO_JUCE_DIR=<a JUCE 8 tree>."
        return
    fi

    local package missing=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    as_root apt-get update -qq || true # One broken source must not stop what the others can supply.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends "${missing[@]}" \
        || fail "Could not install these packages. Install them as root, then run this again:" "  ${missing[*]}"
}

debian_archive() {
    apt-get indextargets --format '$(REPO_URI)' 'Origin: Debian' 'Label: Debian' 2>/dev/null | sed -n 1p
}

# Debian 12 packages only JUCE 7, and the JUCE 8 binaries of Debian 13 need a newer libc, so this takes
# the source package. A private apt state keeps the system's own sources out of it.
fetch_juce() (
    local work=$root/.deps/download
    local tarball=juce_8.0.6+ds.orig.tar.xz
    local sha256=4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef
    local advice="Get JUCE 8 yourself and run this again with VIMBO_JUCE_DIR=<its folder>."
    [[ -f $fetched_juce/CMakeLists.txt ]] && return

    [[ -n $(debian_archive) ]] || as_root apt-get update -qq || true
    [[ -n $(debian_archive) ]] || fail "JUCE comes from the Debian archive, which this system does not use." "$advice"

    echo "Fetching JUCE 8"
    rm -rf "$work"
    mkdir -p "$work"/{lists/partial,cache/archives/partial,no-sources}
    cd "$work"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_archive) trixie main" >sources.list

    local apt=(apt-get -qq -o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=$work/no-sources"
        -o "Dir::State::lists=$work/lists" -o "Dir::Cache=$work/cache" -o Acquire::Retries=3)
    { "${apt[@]}" update && "${apt[@]}" source --download-only juce; } >apt.log 2>&1 \
        || fail "$(cat apt.log)" "Could not download JUCE." "$advice"
    sha256sum --check --quiet <<<"$sha256  $tarball" || fail "The download is not the JUCE we expect." "$advice"

    dpkg-source --no-check -x juce_8.0.6+ds-*.dsc tree >/dev/null
    mv tree "$fetched_juce"
    rm -rf "$work"
)

# build <preset> [target...]
build() {
    local preset=$1 folder=$root/build/$1 configured="" juce
    shift
    install_packages "${build_packages[@]}"

    if [[ -f $folder/build.ninja ]]; then
        configured=$(sed -n 's/^VIMBO_JUCE_DIR:[A-Z]*=//p' "$folder/CMakeCache.txt")
    fi
    juce=$(realpath -ms "${VIMBO_JUCE_DIR:-${configured:-$fetched_juce}}")
    [[ $juce != "$fetched_juce" ]] || fetch_juce

    # Relative paths in the cache keys let a second checkout reuse the first one's objects.
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1

    [[ $juce == "$configured" ]] || cmake -S "$root" --preset "$preset" "-DVIMBO_JUCE_DIR=$juce"
    cmake --build "$folder" --parallel "$(nproc)" ${1:+--target "$@"}
}

with_display() {
    if [[ -n ${DISPLAY:-} ]]; then
        "$@"
    else
        install_packages "${display_packages[@]}"
        # Without -noreset the server restarts whenever its last client leaves, and turns the next one away.
        xvfb-run --auto-servernum --server-args='-screen 0 1600x1000x24 -noreset' "$@"
    fi
}
